#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ads/AdImpressionData.h"
#include "ads/AdTypes.h"
#include "ads/IImpression.h"
#include "ads/IRewardedVideo.h"
#include "engine/Event.h"

namespace Zentro::Ads {

// What the game sees of advertising: the registry of rewarded-video sources,
// availability, the factory of show requests and the app-wide ad events.
// Main thread only, except that the events may be subscribed from any thread.
class Ads {
public:
    // Its names go to analytics as they are ("AdsShowFail" reasons).
    enum class ImpressionState { None = 0, Ready = 1, NotReady = 2, NoFill = 3, NoConnection = 4, Closed = 5 };

    using RewardedVideo = std::shared_ptr<IRewardedVideo>;

    Ads() = delete;

    // Start-up points this at the application's connectivity; until then (empty) the
    // device counts as online and the sources' own availability decides.
    static inline std::function<bool()> internetAvailable;

    static engine::AtomicEvent<void()>& onShow();
    static engine::AtomicEvent<void()>& onHidden();
    static engine::AtomicEvent<void()>& onCompletedRewarded();
    static engine::AtomicEvent<void(const AdImpressionData&)>& onImpressionSuccess();
    static engine::AtomicEvent<void(const AdImpressionData&)>& onAdLoaded();

    static void Add(RewardedVideo rewardedVideo, bool addAsFirst = false);
    static const std::vector<RewardedVideo>& rewardedVideos();

    // A request over a copy of the registry, wired to the events above: on show →
    // onShow; completed → onHidden, then onCompletedRewarded; failed → onHidden. These
    // run before the caller's own callbacks.
    static std::shared_ptr<IImpression> GetRewardedVideo(const std::string& placement,
                                                         const AnalyticsParams& analyticsParams = std::nullopt);
    static bool GetAvailabilityRewardedVideo();
    static ImpressionState GetAvailabilityRewardedState();
    static const char* ImpressionStateName(ImpressionState state);

    static void UnsubscribeAll();

    // Called by the adapter. A subscriber that throws is logged and the others still run.
    static void OnImpressionSuccess(const AdImpressionData& data);
    static void OnAdLoaded(const AdImpressionData& data);
    static void OnAdShown(const AdImpressionData& data);
    static void OnAdClosed(const AdImpressionData& data);

    // Back to a process that has not used the facade: no sources (each disposed), no
    // subscribers, no connectivity function. For tests and a full restart.
    static void ResetAll();

    // internetAvailable's answer (online while unset; a throw is logged and reads offline).
    static bool IsOnline();

private:
    static std::vector<RewardedVideo>& registry();
};

}  // namespace Zentro::Ads
