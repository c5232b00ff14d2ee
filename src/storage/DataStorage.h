#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Log.h"
#include "storage/DateTime.h"
#include "storage/JsonUtil.h"

namespace Zentro {

// The game's typed key/value store over the engine's stored settings. Values read or
// written in this run are cached with a dirty flag and reach the engine's store only
// through a save; `Save()` writes at most once every FRAMES_COOLDOWN frames, on the
// engine store's writer thread; `Save(true)` at once, returning when the values are
// on disk. Every key used in this run is registered per type with its
// `deviceSpecific` flag, which decides whether `GetSnapshot(false)` exports it.
//
// Any thread may call any operation; all of them serialise on one re-entrant lock.
// Bad stored data never throws: it is logged and the caller gets its default.
class DataStorage {
public:
    static constexpr int FRAMES_COOLDOWN = 120;

    struct ISerializableToJson {
        virtual ~ISerializableToJson() = default;
        virtual JsonUtil::SerializerMode mode() const = 0;
        virtual void PreSerialize() {}
        virtual void PostDeserialize() {}
    };

    template <class T>
    class ValueContainer;
    class ValueInt;
    class ValueFloat;
    class ValueString;
    struct Data;

    DataStorage() = delete;

    static int GetInt(std::string_view key, bool deviceSpecific, int defaultVal = 0);
    static float GetFloat(std::string_view key, bool deviceSpecific, float defaultVal = 0);
    static std::string GetString(std::string_view key, bool deviceSpecific, std::string_view defaultVal = {});
    // True only for a stored 1: a key holding 2 reads false.
    static bool GetBool(std::string_view key, bool deviceSpecific, bool defaultValue = false);
    static std::optional<DateTime> GetDateTime(std::string_view key, bool deviceSpecific,
                                               std::optional<DateTime> defaultVal = std::nullopt);
    // None when the key holds nothing or text that does not read as T (logged).
    template <class T>
    static std::optional<T> GetObject(std::string_view key, JsonUtil::SerializerMode mode, bool deviceSpecific);
    static bool HasKey(std::string_view key);

    static void SetInt(std::string_view key, int val, bool deviceSpecific);
    static void SetFloat(std::string_view key, float val, bool deviceSpecific);
    // An empty text deletes the key instead.
    static void SetString(std::string_view key, std::string_view val, bool deviceSpecific);
    static void SetBool(std::string_view key, bool value, bool deviceSpecific);
    static void SetDateTime(std::string_view key, DateTime val, bool deviceSpecific);
    // A null object is logged and stores nothing.
    template <class T>
    static void SetObject(std::string_view key, T* obj, bool deviceSpecific);
    // Act on the engine's store at once.
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    static void Save(bool forced = false);
    static void ForcedSave();

    static void RegisterInt(std::string_view key, bool deviceSpecific);
    static void RegisterFloat(std::string_view key, bool deviceSpecific);
    static void RegisterString(std::string_view key, bool deviceSpecific);

    // JSON {"float":{…},"int":{…},"string":{…}} of every key registered in this run;
    // device-specific keys only when `deviceSpecific` is true.
    static std::string GetSnapshot(bool deviceSpecific);
    // Accepts the JSON of GetSnapshot or its StringCompression form. Members that do
    // not fit are logged and skipped; a text that is neither form changes nothing.
    static void ApplySnapshot(std::string_view dataString);

    static int64_t lastSaveFrame();
    static int64_t lastForceSaveFrame();

    // Forgets what this run cached and registered, as a new process would start; the
    // engine's store is untouched. For reopening the store and for tests.
    static void ResetRunState();

private:
    static void LogObjectFailure(std::string_view key, std::string_view text, std::string_view error);
    static void LogException(std::string_view message);
};

template <class T>
std::optional<T> DataStorage::GetObject(std::string_view key, JsonUtil::SerializerMode mode, bool deviceSpecific) {
    static_assert(std::is_base_of_v<ISerializableToJson, T>, "objects in DataStorage implement ISerializableToJson");
    std::string text = GetString(key, deviceSpecific, "");
    if (text.empty()) return std::nullopt;
    try {
        T result = JsonUtil::Deserialize<T>(text, mode);
        result.PostDeserialize();
        return result;
    } catch (const std::exception& error) {
        LogObjectFailure(key, text, error.what());
        return std::nullopt;
    }
}

template <class T>
void DataStorage::SetObject(std::string_view key, T* obj, bool deviceSpecific) {
    static_assert(std::is_base_of_v<ISerializableToJson, T>, "objects in DataStorage implement ISerializableToJson");
    if (obj == nullptr) {
        engine::Log::Error("Can't serialize null object");
        return;
    }
    std::string text;
    try {
        obj->PreSerialize();
        text = JsonUtil::Serialize(*obj, obj->mode(), JsonUtil::NullValueHandling::Include);
    } catch (const std::exception& error) {
        LogException("DataStorage: cannot write object \"" + std::string(key) + "\": " + error.what());
        return;
    }
    SetString(key, text, deviceSpecific);
}

}  // namespace Zentro
