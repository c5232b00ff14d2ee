#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "ads/IImpression.h"
#include "ads/IRewardedVideo.h"

namespace Zentro::Ads {

// A rewarded request over its own queue of candidate sources: Start takes candidates
// from the front until one is available and shows it, relaying its outcome to the
// caller's callbacks. Made only through Create (it keeps itself alive while a source
// shows it).
class ImpressionRewardedVideo final : public IImpression, public std::enable_shared_from_this<ImpressionRewardedVideo> {
public:
    using RewardedVideo = std::shared_ptr<IRewardedVideo>;

    static std::shared_ptr<ImpressionRewardedVideo> Create(std::vector<RewardedVideo> candidates,
                                                           std::string placement,
                                                           AnalyticsParams analyticsParams = std::nullopt);

    bool available() const override;
    const std::string& placement() const override { return placement_; }
    double bid() const override;
    IImpression& OnCompleted(AdCallback callback) override;
    IImpression& OnFailed(AdFailedCallback callback) override;
    IImpression& OnShown(AdCallback callback) override;
    IImpression& OnShow(AdCallback callback) override;
    IImpression& Start() override;
    void Stop() override;

    bool isShowing() const { return current_ != nullptr; }
    size_t candidatesLeft() const { return candidates_.size(); }

private:
    struct Callbacks {
        std::vector<AdCallback> completed;
        std::vector<AdFailedCallback> failed;
        std::vector<AdCallback> shown;
        std::vector<AdCallback> show;
    };

    ImpressionRewardedVideo(std::vector<RewardedVideo> candidates, std::string placement,
                            AnalyticsParams analyticsParams);

    RewardedVideo TakeAvailableCandidate();
    void ShowWith(const RewardedVideo& source);
    // Drops the source and every callback, handing the callbacks back so the caller
    // runs them after the request can no longer fire.
    Callbacks Clean();
    void Complete(uint64_t show);
    void Fail(uint64_t show, bool closed);
    void Shown(uint64_t show);
    void RunShow();

    std::deque<RewardedVideo> candidates_;
    std::string placement_;
    AnalyticsParams analyticsParams_;
    Callbacks callbacks_;
    RewardedVideo current_;
    // A source answering a show that has already ended (stopped, or a second answer)
    // carries an old number and is ignored.
    uint64_t showNumber_ = 0;
};

}  // namespace Zentro::Ads
