#pragma once

#include <any>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "storage/JsonFields.h"
#include "storage/TypeName.h"

namespace Zentro {

// JSON text of plain records and values. `Default` is the general library: any value
// (records, arrays, bare values) with a choice about nulls. `Fast` is the field
// utility: top-level objects only (records), never writes nulls. `FastWithWrapper`
// writes like `Default` and reads through `Wrapper`, so arrays and bare values can
// take the fast path too.
class JsonUtil {
public:
    enum class SerializerMode { Default = 0, Fast = 1, FastWithWrapper = 2 };
    enum class NullValueHandling { Include, Ignore };

    template <class T>
    struct Wrapper {
        T t{};
        static constexpr auto JsonFields() { return std::tuple{JsonField{"t", &Wrapper::t}}; }
    };

    // A type chosen at run time, for DeserializeAsyncByType.
    struct JsonType {
        std::string name;
        std::function<std::any(std::string_view)> read;
    };

    JsonUtil() = delete;

    // Throws JsonError when `Fast` is asked to write something that is not a record.
    template <class T>
    static std::string Serialize(const T& obj, SerializerMode mode,
                                 NullValueHandling nullValueHandling = NullValueHandling::Include);

    // Throws nlohmann::json::exception for text that is not JSON and JsonError for JSON
    // that does not fit T (or a non-object handed to `Fast`).
    template <class T>
    static T Deserialize(std::string_view value, SerializerMode mode);

    // Parses with the general library on a worker thread; the callback runs on the main
    // thread (engine::MainThreadQueue) with the result, or none after a logged failure.
    template <class T>
    static void DeserializeAsync(std::string value, std::function<void(std::optional<T>)> callback);
    static void DeserializeAsyncByType(std::string value, JsonType type, std::function<void(std::any)> callback);

    template <class T>
    static JsonType TypeOf() {
        return JsonType{std::string(TypeName<T>()),
                        [](std::string_view text) { return std::any(Deserialize<T>(text, SerializerMode::Default)); }};
    }

private:
    template <class T>
    static T Read(std::string_view text, bool objectsOnly);
    static std::string Dump(const nlohmann::ordered_json& json);
    static nlohmann::ordered_json Parse(std::string_view text);
    static void RequireObject(const nlohmann::ordered_json& json);
    // `work` runs on a worker thread; the action it returns is queued for the main thread.
    static void RunOnWorker(std::function<std::function<void()>()> work);
    static void LogAsyncFailure(std::string_view typeName, std::string_view message);
};

template <class T>
std::string JsonUtil::Serialize(const T& obj, SerializerMode mode, NullValueHandling nullValueHandling) {
    nlohmann::ordered_json json;
    if (mode == SerializerMode::Fast) {
        if constexpr (!JsonRecord<T>) {
            throw JsonError("the field utility writes objects only, not " + std::string(TypeName<T>()));
        }
        json_fields::Write(json, obj);
        json_fields::StripNullMembers(json);
        return Dump(json);
    }
    json_fields::Write(json, obj);
    if (nullValueHandling == NullValueHandling::Ignore) json_fields::StripNullMembers(json);
    return Dump(json);
}

template <class T>
T JsonUtil::Deserialize(std::string_view value, SerializerMode mode) {
    if (mode == SerializerMode::FastWithWrapper) {
        std::string wrapped;
        wrapped.reserve(value.size() + 6);
        wrapped.append("{\"t\":").append(value).append("}");
        return Read<Wrapper<T>>(wrapped, true).t;
    }
    return Read<T>(value, mode == SerializerMode::Fast);
}

template <class T>
T JsonUtil::Read(std::string_view text, bool objectsOnly) {
    nlohmann::ordered_json json = Parse(text);
    if (objectsOnly) RequireObject(json);
    T result{};
    json_fields::Read(json, result);
    return result;
}

template <class T>
void JsonUtil::DeserializeAsync(std::string value, std::function<void(std::optional<T>)> callback) {
    RunOnWorker([value = std::move(value), callback = std::move(callback)]() mutable {
        std::optional<T> result;
        try {
            result = Deserialize<T>(value, SerializerMode::Default);
        } catch (const std::exception& error) {
            LogAsyncFailure(TypeName<T>(), error.what());
        }
        return std::function<void()>([callback = std::move(callback), result = std::move(result)]() mutable {
            if (callback) callback(std::move(result));
        });
    });
}

}  // namespace Zentro
