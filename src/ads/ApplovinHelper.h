#pragma once

#include <memory>
#include <string>
#include <vector>

#include "consent/GDPR.h"
#include "engine/Connection.h"

namespace Zentro::Ads {

class RewardedVideoApplovin;

// Sets the mediation SDK up once per run and keeps the one rewarded adapter. From
// then on the SDK's consent flags follow every consent change: user consent when
// Accepted, do-not-sell when Declined.
class ApplovinHelper {
public:
    static constexpr const char* PARAM_AD_WATERFALL = "ad_waterfall";
    static constexpr const char* ERROR_NOT_INITIALIZED = "Applovin SDK is not initialized";

    ApplovinHelper() = delete;

    static bool inited();
    static void Init(const std::string& segment, const std::vector<std::string>& adUnits);
    // Init(segmentName, none), then the adapter, created on the first call; later calls
    // ignore their unit.
    static std::shared_ptr<RewardedVideoApplovin> GetRewardedVideo(const std::string& segmentName,
                                                                   const std::string& adUnitId,
                                                                   const std::string& amazonSlotId = "");
    static void CallDebugger();

    // As a process that has not set the SDK up (tests).
    static void ResetAll();

private:
    static void ApplyConsent(GDPR::State state);
};

}  // namespace Zentro::Ads
