/*
 * Stands in for remote configuration with four public maps, one for each simple value type, which
 * the getters search through a shared Find. It counts as loaded from the start, and key listing
 * and object lookup stay empty whatever the maps hold. Changing a map does not raise the updated
 * event; a test that needs it must do so itself.
 */
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/IValuesContainer.h"

// Remote values as the test sets them; any key it did not set answers the caller's
// default. Header-only because test_support links only the engine: only test
// programs that link config include it.
class FakeRemoteValues : public Zentro::IValuesContainer {
public:
    // std::less<> lets find take a string_view without building a string first.
    std::map<std::string, int64_t, std::less<>> longs;
    std::map<std::string, double, std::less<>> doubles;
    std::map<std::string, std::string, std::less<>> strings;
    std::map<std::string, bool, std::less<>> bools;

    engine::AtomicEvent<void()>& onUpdated() override { return updated; }
    bool loaded() const override { return true; }
    int64_t GetLong(std::string_view key, int64_t defaultValue) override { return Find(longs, key, defaultValue); }
    double GetDouble(std::string_view key, double defaultValue) override { return Find(doubles, key, defaultValue); }
    std::string GetString(std::string_view key, std::string_view defaultValue) override {
        // The default becomes a std::string because Find deduces one Value type from both the map
        // and the fallback.
        return Find(strings, key, std::string(defaultValue));
    }
    bool GetBool(std::string_view key, bool defaultValue) override { return Find(bools, key, defaultValue); }
    void MapKeyToType(const Zentro::FlexObjectType&, std::string_view) override {}
    std::any GetObjectOfType(std::string_view, Zentro::JsonUtil::SerializerMode,
                             const Zentro::FlexObjectType&) override {
        return {};
    }
    std::vector<std::string> GetKeys() override { return {}; }

    engine::AtomicEvent<void()> updated;

private:
    // Looks in one map only, so a key set in longs still gives the default when asked for as a
    // double.
    template <typename Value>
    static Value Find(const std::map<std::string, Value, std::less<>>& values, std::string_view key, Value fallback) {
        auto found = values.find(key);
        return found == values.end() ? fallback : found->second;
    }
};
