/*
 * Teaches nlohmann::json to convert engine vectors and quaternions through adl_serializer, the
 * library's hook for types that carry no conversion of their own. Writing emits one number per
 * axis, and reading goes axis by axis through a shared helper that tolerates gaps but rejects
 * anything that is not an object.
 */
#pragma once

#include <nlohmann/json.hpp>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "storage/JsonFields.h"

// Positions and rotations inside saved records, as objects {x, y, z} and {x, y, z, w}
// whose floats read back to the same value.
namespace nlohmann {

template <>
struct adl_serializer<engine::Vector3> {
    template <class Json>
    static void to_json(Json& out, const engine::Vector3& v) {
        using Zentro::json_fields::ShortestDouble;
        out = Json{{"x", ShortestDouble(v.x)}, {"y", ShortestDouble(v.y)}, {"z", ShortestDouble(v.z)}};
    }
    template <class Json>
    static void from_json(const Json& in, engine::Vector3& v) {
        if (!in.is_object()) throw Zentro::JsonError("expected a vector object, found " + std::string(in.type_name()));
        // Each axis passes its current value as the fallback, so a partial record changes only
        // what it names: {"y": 2} read into (1, 1, 1) gives (1, 2, 1).
        v.x = ReadAxis(in, "x", v.x);
        v.y = ReadAxis(in, "y", v.y);
        v.z = ReadAxis(in, "z", v.z);
    }
    template <class Json>
    static float ReadAxis(const Json& in, const char* name, float fallback) {
        auto found = in.find(name);
        // An explicit null counts as a missing axis.
        if (found == in.end() || found->is_null()) return fallback;
        float value = fallback;
        Zentro::json_fields::Read(*found, value);
        return value;
    }
};

template <>
struct adl_serializer<engine::Quaternion> {
    template <class Json>
    static void to_json(Json& out, const engine::Quaternion& q) {
        using Zentro::json_fields::ShortestDouble;
        out = Json{{"x", ShortestDouble(q.x)},
                   {"y", ShortestDouble(q.y)},
                   {"z", ShortestDouble(q.z)},
                   {"w", ShortestDouble(q.w)}};
    }
    template <class Json>
    static void from_json(const Json& in, engine::Quaternion& q) {
        if (!in.is_object()) {
            throw Zentro::JsonError("expected a rotation object, found " + std::string(in.type_name()));
        }
        // Reuses the vector's helper, so a missing component keeps the value q already had; the
        // result is not normalised here.
        q.x = adl_serializer<engine::Vector3>::ReadAxis(in, "x", q.x);
        q.y = adl_serializer<engine::Vector3>::ReadAxis(in, "y", q.y);
        q.z = adl_serializer<engine::Vector3>::ReadAxis(in, "z", q.z);
        q.w = adl_serializer<engine::Vector3>::ReadAxis(in, "w", q.w);
    }
};

}  // namespace nlohmann
