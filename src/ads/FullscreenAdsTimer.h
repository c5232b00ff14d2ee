#pragma once

#include <string>

namespace Zentro::Ads {

// The clock of the last full-screen ad, read by the strategy engine as
// "{ads_cooldown}" and "{ads_time_passed}". Real time since the process started;
// set up at first use. Main thread only.
class FullscreenAdsTimer {
public:
    static constexpr const char* VALUE_ADS_COOLDOWN = "{ads_cooldown}";
    static constexpr const char* VALUE_ADS_TIME_PASSED = "{ads_time_passed}";

    FullscreenAdsTimer() = delete;

    // Whole seconds until the cooldown ends, never negative.
    static int cooldown();
    // Whole seconds since the last full-screen ad ended.
    static int timePassed();
    static float timeGameplayPassed();
    static void AddGameplayTime(float seconds);
    static void Reset(int delay = 0);
    // "REWARDED_VIDEO_COMPLETED?cooldown=45" → Reset(45); another key → Reset(0); any
    // other shape does nothing. A value that is not an integer throws
    // std::invalid_argument (the signal bus logs it).
    static void OnSignalReceived(const std::string& signal);

    static double timeFullscreenAds();
    static double timeFullscreenAdsLast();

    // As if never used (tests).
    static void ResetAll();

private:
    static void EnsureStarted();
    static double Now();
};

}  // namespace Zentro::Ads
