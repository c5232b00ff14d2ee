#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ads/IRewardedVideo.h"

namespace ads_test {

using Zentro::Ads::AdCallback;
using Zentro::Ads::AdFailedCallback;
using Zentro::Ads::AnalyticsParams;

// A rewarded source driven by the test: its readiness is set by hand, Show keeps the
// relays it was given, and the test answers through them as an SDK would.
class FakeRewardedVideo : public Zentro::Ads::IRewardedVideo {
public:
    struct ShowRequest {
        std::string placement;
        AdCallback onShow;
        AdCallback onShown;
        AdCallback onCompleted;
        AdFailedCallback onFailed;
        AnalyticsParams analyticsParams;
    };

    explicit FakeRewardedVideo(bool available = true, bool loading = false, double bidValue = 0)
        : availableNow(available), loadingNow(loading), bidValue(bidValue) {}

    bool availableNow;
    bool loadingNow;
    double bidValue;
    // Some SDKs answer their own Stop with a failure; this one does when asked to.
    bool failsWhenStopped = false;
    int stops = 0;
    int disposes = 0;
    std::vector<ShowRequest> shows;

    bool isAvailable() const override { return availableNow; }
    bool isLoading() const override { return loadingNow; }
    double lastRevenue() const override { return 0; }
    double bid() const override { return bidValue; }
    void Show(const std::string& placement, AdCallback onShow, AdCallback onShown, AdCallback onCompleted,
              AdFailedCallback onFailed, const AnalyticsParams& analyticsParams) override {
        availableNow = false;
        shows.push_back({placement, onShow, onShown, onCompleted, onFailed, analyticsParams});
        if (shows.back().onShow) shows.back().onShow();
    }
    void Stop() override {
        ++stops;
        if (failsWhenStopped && !shows.empty()) shows.back().onFailed(true);
    }
    void Dispose() override { ++disposes; }

    // Answers of the latest show. Copies, so an answer that ends the request (and so
    // drops the impression) cannot pull the relay out from under itself.
    void Displayed() { Call(last().onShown); }
    void Reward() { Call(last().onCompleted); }
    void Fail(bool closed) {
        AdFailedCallback relay = last().onFailed;
        relay(closed);
    }

private:
    static void Call(AdCallback relay) { relay(); }
    ShowRequest& last() { return shows.back(); }
};

}  // namespace ads_test
