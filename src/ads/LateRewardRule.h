#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ads/AdTypes.h"

namespace Zentro::Ads {

namespace detail {
struct LateRewardState;
}

// Decides the outcome of a rewarded video that has closed (or failed to show) when
// the network's reward report may still be on its way. Owned by a rewarded source,
// one show at a time:
//   Begin() at Show; OnOpened() when displayed; OnRewardReported() on the network's
//   reward; OnPaidImpression(network) on revenue paid; then OnClosed(...) or
//   OnDisplayFailed(...). Exactly one of the two outcome callbacks runs.
// Reported already → completes at once. Otherwise it waits REPORT_WAIT_SECONDS of real
// time; then completes if the report came meanwhile, or if the video had been open at
// least "ads_auto_reward_seconds" (−1: never), sending "rv_reward_preserved" with
// "ad_source" = the last paid network ("unknown" when none); else fails (closed = true
// after a close, false after a display failure). Main thread only.
class LateRewardRule {
public:
    static constexpr const char* KEY_AUTO_REWARD_SECONDS = "ads_auto_reward_seconds";
    static constexpr int64_t DEFAULT_AUTO_REWARD_SECONDS = 30;
    static constexpr int64_t AUTO_REWARD_OFF = -1;
    static constexpr double REPORT_WAIT_SECONDS = 0.5;
    static constexpr const char* EVENT_REWARD_PRESERVED = "rv_reward_preserved";
    static constexpr const char* PARAM_AD_SOURCE = "ad_source";
    static constexpr const char* UNKNOWN_SOURCE = "unknown";

    LateRewardRule();
    ~LateRewardRule();
    LateRewardRule(const LateRewardRule&) = delete;
    LateRewardRule& operator=(const LateRewardRule&) = delete;

    // A new show: forgets the previous show's report and opening, cancels a pending wait.
    void Begin();
    void OnOpened();
    void OnRewardReported();
    void OnPaidImpression(std::string network);
    void OnClosed(AdCallback onCompleted, AdFailedCallback onFailed);
    void OnDisplayFailed(AdCallback onCompleted, AdFailedCallback onFailed);
    // Drops a pending decision without running either callback.
    void Cancel();

    bool rewardReported() const;
    bool waiting() const;
    const std::optional<std::string>& lastPaidNetwork() const;

private:
    void Resolve(AdCallback onCompleted, AdFailedCallback onFailed, bool closed);

    std::shared_ptr<detail::LateRewardState> state_;
};

}  // namespace Zentro::Ads
