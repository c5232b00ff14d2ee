#pragma once

#include <atomic>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "analytics/IAnalyticsSystem.h"

namespace Zentro::Analytics {

// Keeps events on the device while the player has not consented: each one becomes a
// JSON line of FILE_NAME in the cache folder. Once consent is given, a flush sends
// them again through the hub, so they reach the other systems with the numbers they
// carried when first sent, and the file goes away.
class ASStorage final : public IAnalyticsSystem {
public:
    static constexpr const char* FILE_NAME = "dataevents.ds";

    static std::filesystem::path FilePath();

    void Init(const std::string&) override {}
    void AddParameter(const std::string&, const AnalyticsValue&) override {}
    void RemoveParameter(const std::string&) override {}
    void SendEvent(const std::string& name, const AnalyticsData& data) override;
    void SendEvent(const AnalyticsEvent& analyticsEvent) override;
    void Flush() override;
    void OnConsentStateChanged(GDPR::State state) override { consentState.store(state); }
    void Reset() override {}

private:
    bool HasConsent() const { return consentState.load() == GDPR::State::Accepted; }
    void Append(const std::string& name, const AnalyticsData& data);
    // Reads every line and removes the file in one step, so no line is sent twice
    // and none written meanwhile is deleted unsent. None when there is no file or it
    // could not be removed.
    std::optional<std::vector<std::string>> TakeWaitingLines();
    static void Resend(const std::string& line);

    std::atomic<GDPR::State> consentState{GDPR::State::None};
    std::mutex fileLock;
};

}  // namespace Zentro::Analytics
