#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "analytics/AnalyticsEvent.h"
#include "analytics/AnalyticsValue.h"
#include "analytics/IAnalyticsSystem.h"
#include "analytics/TextProvider.h"
#include "consent/GDPR.h"

namespace Zentro::Analytics {

// The one hub every analytics call of the game goes through. It fans each call out to
// the connected systems in connection order; a system that throws is logged and the
// next one is still called. Any thread may call it: every operation runs under one
// re-entrant lock, so a system may send through the hub while being called.
class Analytics {
public:
    static constexpr const char* EVENT_ATTRIBUTION_RECEIVED = "attribution_received";
    static constexpr const char* SIGNAL_ATTRIBUTION_RECEIVED = "ATTRIBUTION_RECEIVED";
    static constexpr const char* KEY_NETWORK = "attribution_network";
    static constexpr const char* KEY_CAMPAIGN = "attribution_campaign";
    static constexpr const char* KEY_CAMPAIGN_ID = "campaign_id";
    static constexpr const char* KEY_SESSION_ID = "session_id";
    static constexpr const char* KEY_GAME_ID = "game_id";

    Analytics() = delete;

    // Start-up points these at the user identifier, the session number and the game
    // counter; the game scene then points getGameId at its own game number.
    static inline TextProvider getUserId{"-1"};
    static inline TextProvider getSessionId{"0"};
    static inline TextProvider getGameId{"0"};

    // Inits the system with the user id, hands it the current consent state and
    // appends it. A system that fails to init is logged and left out; connecting
    // the same system twice is refused with a warning.
    static void Connect(std::shared_ptr<IAnalyticsSystem> system);
    static void AddParameter(const std::string& key, const AnalyticsValue& value);
    static void RemoveParameter(const std::string& key);
    // Adds "session_id" and "game_id" unless `data` has them; the caller's map is
    // left as it was.
    static void SendEvent(const std::string& name, const AnalyticsData& data = {});
    // Event objects travel as they are, without the session and game numbers.
    static void SendEvent(const AnalyticsEvent& analyticsEvent);
    static void Flush();
    static void Reset();
    // Subscribed to GDPR::onConsentStateChanged when the hub is first used: every
    // system learns the state, then the hub flushes.
    static void OnConsentStateChanged(GDPR::State state);

    // Disconnects every system and restores the default providers, as a new process
    // would start. For tests.
    static void ResetRunState();

private:
    using SystemList = std::vector<std::shared_ptr<IAnalyticsSystem>>;

    static std::recursive_mutex& lockObj();
    static SystemList& systems();
    static void EnsureSubscribedToConsent();
    static bool IsEventNameValid(std::string_view name);
    static AnalyticsData WithSessionAndGame(const AnalyticsData& data);
    // Runs `call` on each system under the lock. The list is copied first, so a
    // system that connects another while being called does not disturb the walk.
    template <class Call>
    static void ForEachSystem(std::string_view operation, Call call);
    static void LogSystemError(std::string_view operation, std::string_view what);
};

}  // namespace Zentro::Analytics
