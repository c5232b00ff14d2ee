#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "config/FirebaseHelper.h"
#include "config/IValuesContainer.h"

namespace Zentro {

// The remote-configuration service as a value container. Once the service is ready it
// fetches (cache expiry zero), activates and raises onUpdated; its getters answer only
// values the service was sent remotely, and the caller's default otherwise.
class ValuesContainerFirebase : public IValuesContainer {
public:
    static constexpr double READY_DELAY_SECONDS = 0.1;

    ValuesContainerFirebase();
    ~ValuesContainerFirebase() override;
    ValuesContainerFirebase(const ValuesContainerFirebase&) = delete;
    ValuesContainerFirebase& operator=(const ValuesContainerFirebase&) = delete;

    engine::AtomicEvent<void()>& onUpdated() override { return onUpdated_; }
    bool loaded() const override { return loaded_; }
    int64_t GetLong(std::string_view key, int64_t defaultValue) override;
    double GetDouble(std::string_view key, double defaultValue) override;
    std::string GetString(std::string_view key, std::string_view defaultValue) override;
    bool GetBool(std::string_view key, bool defaultValue) override;
    void MapKeyToType(const FlexObjectType& type, std::string_view key) override;
    std::any GetObjectOfType(std::string_view key, JsonUtil::SerializerMode mode, const FlexObjectType& type) override;
    std::vector<std::string> GetKeys() override;

    // Clears `loaded` and fetches again.
    void ForceUpdate();
    bool fetchInFlight() const { return fetchTask_; }

    // The service's form of a key: "." becomes "_", then everything outside
    // a-z, A-Z, 0-9 and "_" is dropped.
    static std::string RemoteKey(std::string_view key);

    // Set after the first successful activation in this run.
    static inline bool updated = false;

    std::map<std::string, FlexObjectType, std::less<>> mappedTypes;
    std::map<std::string, std::any, std::less<>> objectValuesCache;

private:
    void FirebaseReady(FirebaseHelper::App app);
    void StartFetch();
    void ActivationStep();
    void ParseInBackground(const std::string& key, const FlexObjectType& type);
    // The service's remote text for `key`, or none when it was not sent remotely.
    std::optional<std::string> RemoteText(std::string_view key) const;

    engine::AtomicEvent<void()> onUpdated_;
    bool loaded_ = false;
    bool fetchTask_ = false;
    int updateListener_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Zentro
