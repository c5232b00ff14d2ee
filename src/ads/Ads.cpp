/*
 * Holds the registered rewarded-video sources and the app-wide ad events, and answers whether a
 * video can be shown now. Sources enter through Add; GetRewardedVideo builds a request over them
 * and forwards its outcome to the events, while the adapter's calls feed impressions to
 * subscribers and the other stages to the crash-report trail. The registry, the events and
 * internetAvailable are static state shared by the whole process, and ResetAll clears them.
 */
#include "ads/Ads.h"

#include <algorithm>

#include "ads/AdCrashReport.h"
#include "ads/ImpressionRewardedVideo.h"
#include "engine/Assert.h"

namespace Zentro::Ads {

// A function-local static is built on first use, so code that subscribes during static
// initialisation finds a live event. The four accessors below and registry() work the same way.
engine::AtomicEvent<void()>& Ads::onShow() {
    static engine::AtomicEvent<void()> event;
    return event;
}

engine::AtomicEvent<void()>& Ads::onHidden() {
    static engine::AtomicEvent<void()> event;
    return event;
}

engine::AtomicEvent<void()>& Ads::onCompletedRewarded() {
    static engine::AtomicEvent<void()> event;
    return event;
}

engine::AtomicEvent<void(const AdImpressionData&)>& Ads::onImpressionSuccess() {
    static engine::AtomicEvent<void(const AdImpressionData&)> event;
    return event;
}

engine::AtomicEvent<void(const AdImpressionData&)>& Ads::onAdLoaded() {
    static engine::AtomicEvent<void(const AdImpressionData&)> event;
    return event;
}

std::vector<Ads::RewardedVideo>& Ads::registry() {
    static std::vector<RewardedVideo> videos;
    return videos;
}

// Position matters because a request receives the sources in registry order. With A and B
// registered, adding C gives A, B, C, or C, A, B with addAsFirst.
void Ads::Add(RewardedVideo rewardedVideo, bool addAsFirst) {
    ENGINE_ASSERT(rewardedVideo != nullptr, "Ads::Add needs a rewarded source, not an empty pointer");
    auto& videos = registry();
    if (addAsFirst) {
        videos.insert(videos.begin(), std::move(rewardedVideo));
    } else {
        videos.push_back(std::move(rewardedVideo));
    }
}

const std::vector<Ads::RewardedVideo>& Ads::rewardedVideos() { return registry(); }

std::shared_ptr<IImpression> Ads::GetRewardedVideo(const std::string& placement,
                                                   const AnalyticsParams& analyticsParams) {
    auto impression = ImpressionRewardedVideo::Create(registry(), placement, analyticsParams);
    // Attached first, so the app-wide events run before the caller's callbacks.
    impression->OnShow([] { onShow().Invoke(); })
        .OnCompleted([] {
            onHidden().Invoke();
            onCompletedRewarded().Invoke();
        })
        .OnFailed([](bool) { onHidden().Invoke(); });
    return impression;
}

bool Ads::IsOnline() {
    // Calling an empty std::function throws std::bad_function_call, which the catch below would
    // turn into offline. This test is what makes an unset function count as online.
    if (!internetAvailable) return true;
    try {
        return internetAvailable();
    } catch (const std::exception& error) {
        engine::Log::Exception(std::string("Ads.internetAvailable threw: ") + error.what());
        return false;
    }
}

bool Ads::GetAvailabilityRewardedVideo() {
    // When offline the sources aren't asked, so a video one of them already holds doesn't count as
    // available.
    if (!IsOnline()) return false;
    const auto& videos = registry();
    return std::any_of(videos.begin(), videos.end(), [](const RewardedVideo& v) { return v->isAvailable(); });
}

// The order of the tests decides the answer. No sources gives None even when offline, and being
// offline hides a source that is ready. One available source outweighs others still loading:
// loading plus available is Ready, loading plus idle is NotReady, and idle alone is NoFill.
Ads::ImpressionState Ads::GetAvailabilityRewardedState() {
    const auto& videos = registry();
    if (videos.empty()) return ImpressionState::None;
    if (!IsOnline()) return ImpressionState::NoConnection;
    if (std::any_of(videos.begin(), videos.end(), [](const RewardedVideo& v) { return v->isAvailable(); })) {
        return ImpressionState::Ready;
    }
    if (std::any_of(videos.begin(), videos.end(), [](const RewardedVideo& v) { return v->isLoading(); })) {
        return ImpressionState::NotReady;
    }
    return ImpressionState::NoFill;
}

const char* Ads::ImpressionStateName(ImpressionState state) {
    switch (state) {
        case ImpressionState::None: return "None";
        case ImpressionState::Ready: return "Ready";
        case ImpressionState::NotReady: return "NotReady";
        case ImpressionState::NoFill: return "NoFill";
        case ImpressionState::NoConnection: return "NoConnection";
        case ImpressionState::Closed: return "Closed";
    }
    return "None";
}

// This also drops the impression reporter that AdsManager::Init added. Init adds it again only
// once AdsManager::ResetAll has cleared its flag.
void Ads::UnsubscribeAll() {
    onShow().Clear();
    onHidden().Clear();
    onCompletedRewarded().Clear();
    onImpressionSuccess().Clear();
    onAdLoaded().Clear();
}

void Ads::OnImpressionSuccess(const AdImpressionData& data) { onImpressionSuccess().Invoke(data); }

void Ads::OnAdLoaded(const AdImpressionData& data) {
    onAdLoaded().Invoke(data);
    AdCrashReport::AddReport(AdCrashReport::ReportType::ad_loaded, &data);
}

void Ads::OnAdShown(const AdImpressionData& data) {
    AdCrashReport::AddReport(AdCrashReport::ReportType::ad_show_start, &data);
}

void Ads::OnAdClosed(const AdImpressionData& data) {
    AdCrashReport::AddReport(AdCrashReport::ReportType::ad_closed, &data);
}

void Ads::ResetAll() {
    UnsubscribeAll();
    // The registry is emptied before any source is disposed, so a Dispose that calls back into
    // this class sees no sources, and the loop walks a local list that such a call can't change.
    auto videos = std::exchange(registry(), {});
    for (const auto& video : videos) video->Dispose();
    internetAvailable = nullptr;
}

}  // namespace Zentro::Ads
