#pragma once

namespace Zentro::Ads {

// The placements the screens pass to Ads::GetRewardedVideo.
struct RewardedPlacements {
    static constexpr const char* ADS_TO_CONTINUE = "ads_to_continue";
    static constexpr const char* CHEST_COLLECT = "chest_collect";
    static constexpr const char* DC_START = "dc_start";
    static constexpr const char* DC_PLAY = "dc_play";
    static constexpr const char* STORE_UNLOCK = "store_unlock";
};

}  // namespace Zentro::Ads
