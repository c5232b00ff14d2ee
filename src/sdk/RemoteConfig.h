#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sdk/ConfigValue.h"

namespace sdk {

struct FetchResult {
    bool success = false;
    int errorCode = 0;  // one of RemoteConfig::ERROR_*, 0 on success
    std::string error;
};

// A real-time update notice: the keys whose fetched value differs from the active
// one, or the error of a failed fetch.
struct ConfigUpdate {
    std::vector<std::string> updatedKeys;
    int errorCode = 0;
    std::string error;
};

// How the service reaches its backend; the engine's reachability and web requests
// unless a test or tool puts its own in.
struct RemoteConfigTransport {
    using Response = std::function<void(bool ok, std::string body, std::string error)>;
    std::function<bool()> networkReachable;
    std::function<void(const std::string& url, Response response)> get;

    static RemoteConfigTransport EngineDefault();
};

// The remote-configuration service. Values come from SdkSettings::remoteConfigPath
// (a JSON object of key -> value) when set, else from GET <serverRoot>/remoteConfig;
// with neither, or offline, a fetch fails. Fetched values become current only when
// activated; activated values are kept in the cache folder for the next run.
// Completions arrive through the engine's main-thread queue. Main thread only,
// except GetValue/Keys, which any thread may call.
class RemoteConfig {
public:
    static constexpr int ERROR_NO_SOURCE = 1;
    static constexpr int ERROR_UNREACHABLE = 2;
    static constexpr int ERROR_BAD_DATA = 3;
    static constexpr const char* ACTIVE_FILE_NAME = "remoteConfigActive.json";
    static constexpr const char* ENDPOINT = "/remoteConfig";

    using FetchCallback = std::function<void(const FetchResult&)>;
    using ActivateCallback = std::function<void(bool activated)>;
    using UpdateListener = std::function<void(const ConfigUpdate&)>;

    static RemoteConfig& DefaultInstance();

    // A fetch within `cacheExpirationSeconds` of the last successful one reuses it;
    // zero always reads the source again.
    void FetchAsync(double cacheExpirationSeconds, FetchCallback onComplete);
    // Makes the last fetched values current; `activated` is false when there was
    // nothing new to activate.
    void ActivateAsync(ActivateCallback onComplete);

    ConfigValue GetValue(std::string_view key) const;
    std::vector<std::string> Keys() const;

    int AddConfigUpdateListener(UpdateListener listener);
    void RemoveConfigUpdateListener(int id);

    void SetTransport(RemoteConfigTransport transport);
    // Forgets everything of this run and reloads the values activated in an
    // earlier one from the current settings' cache folder (tests, restarts).
    void Reset();

private:
    RemoteConfig();
    void ReadSource(FetchCallback onComplete);
    void CompleteFetch(FetchResult result, std::optional<ConfigValues> values, const FetchCallback& onComplete);
    void NotifyUpdate(const ConfigUpdate& update);
    void LoadActive();
    void SaveActive(const ConfigValues& values) const;

    mutable std::mutex mutex_;
    ConfigValues active_;
    std::optional<ConfigValues> fetched_;
    std::optional<double> lastFetchTime_;
    std::map<int, UpdateListener> listeners_;
    int nextListenerId_ = 1;
    RemoteConfigTransport transport_;
};

}  // namespace sdk
