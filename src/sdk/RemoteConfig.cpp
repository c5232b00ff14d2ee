/*
 * Fetches configuration values and puts them to use in two steps. FetchAsync gets a document
 * through ReadSource, and CompleteFetch stages it in fetched_ and tells the update listeners.
 * ActivateAsync then moves the staged values to active_, the only set that GetValue and Keys read,
 * and saves them to the cache folder, from which the next start loads them. Shared state is
 * guarded by mutex_, while callbacks and file writes run outside it.
 */
#include "sdk/RemoteConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "engine/Time.h"
#include "sdk/EventLog.h"
#include "sdk/SdkSettings.h"

namespace sdk {

namespace {

constexpr const char* SDK_NAME = "remoteConfig";

FetchResult Failure(int code, std::string error) {
    return FetchResult{false, code, std::move(error)};
}

// Parses a source's text; a failure names `origin` so the log says which file or
// server sent the bad document.
std::optional<ConfigValues> ParseSource(const std::string& text, const std::string& origin, std::string& error) {
    try {
        return ConfigValuesFromJson(nlohmann::json::parse(text));
    } catch (const std::exception& e) {
        error = "remote configuration from " + origin + " is not usable: " + e.what();
        return std::nullopt;
    }
}

std::optional<ConfigValues> ReadFileSource(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "remote configuration file " + path + " cannot be read";
        return std::nullopt;
    }
    std::ostringstream text;
    // An empty file gives an empty text, which the JSON parser rejects, so it counts as bad data
    // and not as an empty configuration.
    text << in.rdbuf();
    return ParseSource(text.str(), path, error);
}

// Lists added, changed and removed keys. From {a:1, b:2, d:5} to {a:1, b:3, c:4} it gives b and c
// from the first loop and d from the second.
std::vector<std::string> ChangedKeys(const ConfigValues& before, const ConfigValues& after) {
    std::vector<std::string> keys;
    for (const auto& [key, text] : after) {
        auto it = before.find(key);
        if (it == before.end() || it->second != text) keys.push_back(key);
    }
    for (const auto& [key, text] : before) {
        if (!after.contains(key)) keys.push_back(key);
    }
    return keys;
}

}  // namespace

RemoteConfig& RemoteConfig::DefaultInstance() {
    static RemoteConfig instance;
    return instance;
}

// The saved values are read on construction, so the settings must name the right cache folder
// before DefaultInstance() is first called.
RemoteConfig::RemoteConfig() : transport_(RemoteConfigTransport::EngineDefault()) {
    LoadActive();
}

void RemoteConfig::SetTransport(RemoteConfigTransport transport) {
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
}

// Clears the values in memory and reads the saved file again, so values activated earlier come
// back if it is still in the cache folder. The transport stays as it was set.
void RemoteConfig::Reset() {
    {
        std::lock_guard lock(mutex_);
        active_.clear();
        fetched_.reset();
        lastFetchTime_.reset();
        listeners_.clear();
    }
    LoadActive();
}

void RemoteConfig::FetchAsync(double cacheExpirationSeconds, FetchCallback onComplete) {
    EventLog::Shared().Write(SDK_NAME, "Fetch", {{"cacheExpiration", cacheExpirationSeconds}});
    bool fresh = false;
    {
        std::lock_guard lock(mutex_);
        // An expiration of 0 forces a new read. With 3600, a last fetch at 100 and the time now
        // 200, 100 < 3600 makes the values fresh. A failed fetch does not set lastFetchTime_, so
        // it never delays the next try.
        fresh = cacheExpirationSeconds > 0 && lastFetchTime_ &&
                engine::Time::realtimeSinceStartup() - *lastFetchTime_ < cacheExpirationSeconds;
    }
    if (fresh) {
        // A fresh answer reports success without reading a source, staging values or calling the
        // update listeners.
        engine::MainThreadQueue::Instance().Enqueue([onComplete] {
            if (onComplete) onComplete(FetchResult{true, 0, {}});
        });
        return;
    }
    ReadSource(std::move(onComplete));
}

// Chooses a source in a fixed order: an unreachable network fails at once, even when a file is
// configured, then the file comes before the server. A transport without networkReachable counts
// as reachable.
void RemoteConfig::ReadSource(FetchCallback onComplete) {
    const SdkSettings settings = Settings();
    RemoteConfigTransport transport;
    {
        std::lock_guard lock(mutex_);
        // A copy is used so that the transport's functions run outside the lock and a SetTransport
        // meanwhile does not affect this fetch.
        transport = transport_;
    }
    auto complete = [this, onComplete](FetchResult result, std::optional<ConfigValues> values) {
        CompleteFetch(std::move(result), std::move(values), onComplete);
    };
    // Every answer arrives through the main-thread queue, as the real service's do.
    auto later = [complete](FetchResult result, std::optional<ConfigValues> values) {
        engine::MainThreadQueue::Instance().Enqueue([complete, result, values] { complete(result, values); });
    };
    if (transport.networkReachable && !transport.networkReachable()) {
        later(Failure(ERROR_UNREACHABLE, "the network is not reachable"), std::nullopt);
    } else if (!settings.remoteConfigPath.empty()) {
        std::string error;
        auto values = ReadFileSource(settings.remoteConfigPath, error);
        later(values ? FetchResult{true, 0, {}} : Failure(ERROR_BAD_DATA, error), values);
    } else if (!settings.serverRoot.empty() && transport.get) {
        const std::string url = settings.serverRoot + ENDPOINT;
        // This branch passes `complete`, not `later`, so the result is handled on the thread on
        // which the transport calls back.
        transport.get(url, [complete, url](bool ok, std::string body, std::string error) {
            if (!ok) {
                complete(Failure(ERROR_UNREACHABLE, "GET " + url + " failed: " + error), std::nullopt);
                return;
            }
            std::string parseError;
            auto values = ParseSource(body, url, parseError);
            complete(values ? FetchResult{true, 0, {}} : Failure(ERROR_BAD_DATA, parseError), values);
        });
    } else {
        later(Failure(ERROR_NO_SOURCE, "no remote configuration source is configured"), std::nullopt);
    }
}

void RemoteConfig::CompleteFetch(FetchResult result, std::optional<ConfigValues> values,
                                 const FetchCallback& onComplete) {
    // Listeners hear of failures too: the update then has no keys but carries the error code and
    // text.
    ConfigUpdate update{{}, result.errorCode, result.error};
    if (result.success && values) {
        std::lock_guard lock(mutex_);
        // Compared with the active values, not the last fetch, so a second fetch before activation
        // lists the same keys again. This must come before the move on the next line, which
        // empties `values`.
        update.updatedKeys = ChangedKeys(active_, *values);
        fetched_ = std::move(values);
        // Set only on success; a failed fetch leaves both this time and any staged values as they
        // were.
        lastFetchTime_ = engine::Time::realtimeSinceStartup();
    }
    nlohmann::json fields = {{"success", result.success}};
    if (!result.success) {
        fields["error"] = result.error;
        // No source at all is the normal offline desktop run, not a fault.
        if (result.errorCode == ERROR_NO_SOURCE) {
            engine::Log::Record("RemoteConfig: " + result.error);
        } else {
            engine::Log::Error("RemoteConfig: " + result.error);
        }
    }
    EventLog::Shared().Write(SDK_NAME, "FetchCompleted", fields);
    // The values are staged by now, so a listener can call ActivateAsync right away. The fetch's
    // own callback comes last.
    NotifyUpdate(update);
    if (onComplete) onComplete(result);
}

void RemoteConfig::ActivateAsync(ActivateCallback onComplete) {
    bool activated = false;
    ConfigValues toSave;
    {
        std::lock_guard lock(mutex_);
        if (fetched_) {
            // Compared before the move replaces active_. The result is true only if the values
            // differ, so activating an identical fetch, or none, reports false and writes no file.
            activated = *fetched_ != active_;
            active_ = std::move(*fetched_);
            fetched_.reset();
            toSave = active_;
        }
    }
    // Saved from a copy, so the file is written without holding up readers on mutex_.
    if (activated) SaveActive(toSave);
    EventLog::Shared().Write(SDK_NAME, "Activate", {{"activated", activated}});
    engine::MainThreadQueue::Instance().Enqueue([onComplete, activated] {
        if (onComplete) onComplete(activated);
    });
}

ConfigValue RemoteConfig::GetValue(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = active_.find(key);
    // The source tells a missing key from a remote value that is empty. Staged values do not show
    // here until they are activated.
    if (it == active_.end()) return ConfigValue{{}, ValueSource::Default};
    return ConfigValue{it->second, ValueSource::Remote};
}

std::vector<std::string> RemoteConfig::Keys() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> keys;
    keys.reserve(active_.size());
    for (const auto& entry : active_) keys.push_back(entry.first);
    return keys;
}

int RemoteConfig::AddConfigUpdateListener(UpdateListener listener) {
    std::lock_guard lock(mutex_);
    // The counter only goes up, and Reset leaves it alone, so an old id cannot remove a newer
    // listener.
    const int id = nextListenerId_++;
    listeners_[id] = std::move(listener);
    return id;
}

void RemoteConfig::RemoveConfigUpdateListener(int id) {
    std::lock_guard lock(mutex_);
    listeners_.erase(id);
}

void RemoteConfig::NotifyUpdate(const ConfigUpdate& update) {
    std::vector<UpdateListener> listeners;
    {
        std::lock_guard lock(mutex_);
        // Calling from a copy lets a listener add or remove listeners while the round is running.
        for (const auto& entry : listeners_) listeners.push_back(entry.second);
    }
    for (const auto& listener : listeners) {
        // Caught for each listener, so one that throws keeps neither the others nor the fetch
        // callback from running.
        try {
            if (listener) listener(update);
        } catch (const std::exception& e) {
            engine::Log::Exception(std::string("RemoteConfig update listener threw: ") + e.what());
        }
    }
}

void RemoteConfig::LoadActive() {
    const auto file = Settings().cacheFolder / ACTIVE_FILE_NAME;
    std::error_code error;
    // No file is the normal state before the first activation, so nothing is logged.
    if (!std::filesystem::exists(file, error)) return;
    std::ifstream in(file, std::ios::binary);
    auto document = nlohmann::json::parse(in, nullptr, false);
    try {
        // Converted before active_ is touched, so if this throws, the current values stay.
        auto values = ConfigValuesFromJson(document);
        std::lock_guard lock(mutex_);
        active_ = std::move(values);
    } catch (const std::exception& e) {
        engine::Log::Error("RemoteConfig: ignoring the activated values in " + file.string() + ": " + e.what());
    }
}

void RemoteConfig::SaveActive(const ConfigValues& values) const {
    const auto file = Settings().cacheFolder / ACTIVE_FILE_NAME;
    // The temporary file sits in the same folder, so the rename stays within one file system.
    const auto temporary = file.string() + ".tmp";
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    {
        // The inner scope closes the stream before the rename, so the buffered text is handed over
        // first and the file is not still open. A failed write returns before the rename and
        // leaves the old file in place.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << nlohmann::json(values).dump(1);
        if (!out) {
            engine::Log::Error("RemoteConfig: cannot keep the activated values in " + file.string());
            return;
        }
    }
    // Renaming over the old file keeps either the old or the new values if the
    // process dies mid-write.
    std::filesystem::rename(temporary, file, error);
    if (error) engine::Log::Error("RemoteConfig: cannot keep the activated values: " + error.message());
}

}  // namespace sdk
