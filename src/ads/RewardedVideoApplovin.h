#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ads/AdImpressionData.h"
#include "ads/IRewardedVideo.h"
#include "ads/LateRewardRule.h"
#include "engine/Connection.h"
#include "sdk/MediationTypes.h"

namespace Zentro::Ads {

// The rewarded source over the mediation SDK for one ad unit: keeps an ad loading
// (with the loader's retry rule), shows it, and turns the SDK's events into the
// request's outcome, waiting briefly for a late reward report after a close.
// Callbacks for other units are ignored. Main thread only.
class RewardedVideoApplovin final : public IRewardedVideo {
public:
    static constexpr const char* KEY_LAST_REVENUE = "RewardedVideoApplovin.LAST_REVENUE";
    static constexpr const char* LOG_UNAVAILABLE = "Applovin.HandleRewardedVideoUnavailable";
    static constexpr const char* LOG_REWARDED = "Applovin.HandleRewardedVideoAdRewarded: ";
    static constexpr const char* LOG_SHOW_FAIL = "Applovin.HandleRewardedVideoShowFail: ";

    RewardedVideoApplovin(std::string adUnitId, std::string amazonSlotId = "");
    ~RewardedVideoApplovin() override;

    const std::string& id() const { return id_; }
    bool isAvailable() const override;
    bool isLoading() const override { return isLoading_; }
    double lastRevenue() const override { return lastRevenue_; }
    double bid() const override { return bid_; }
    bool isRewarded() const { return late_.rewardReported(); }
    const std::optional<std::string>& lastAdNetwork() const { return late_.lastPaidNetwork(); }

    void Show(const std::string& placement, AdCallback onShow, AdCallback onShown, AdCallback onCompleted,
              AdFailedCallback onFailed, const AnalyticsParams& analyticsParams) override;
    void Stop() override {}
    void Dispose() override {}

    static AdImpressionData ImpressionData(const sdk::MediationAdInfo& info);

private:
    void Subscribe();
    void Load();
    void RequestLoad();
    void RequestNextLoad();

    void OnLoaded(const std::string& adUnitId, const sdk::MediationAdInfo& info);
    void OnLoadFailed(const std::string& adUnitId, const sdk::MediationErrorInfo& error);
    void OnDisplayed(const std::string& adUnitId, const sdk::MediationAdInfo& info);
    void OnDisplayFailed(const std::string& adUnitId, const sdk::MediationErrorInfo& error,
                         const sdk::MediationAdInfo& info);
    void OnHidden(const std::string& adUnitId, const sdk::MediationAdInfo& info);
    void OnRevenuePaid(const std::string& adUnitId, const sdk::MediationAdInfo& info);
    void OnRewardReceived(const std::string& adUnitId, const sdk::MediationAdInfo& info);
    // The post-close decision's outcomes, each followed by the next load.
    AdCallback Completion();
    AdFailedCallback Failure(std::optional<std::string> errorMessage);

    std::string id_;
    std::string amazonSlotId_;
    AdCallback onShown_;
    AdCallback onCompleted_;
    AdFailedCallback onFailed_;
    bool isLoading_ = false;
    double lastRevenue_ = 0;
    double bid_ = 0;
    // The reward report, the opening time and the last paid network; its wait is the
    // post-close routine.
    LateRewardRule late_;
    // Read by the loader's action and the decision's callbacks, which may outlive the adapter.
    std::shared_ptr<bool> alive_;
    std::vector<engine::ScopedConnection> subscriptions_;
};

}  // namespace Zentro::Ads
