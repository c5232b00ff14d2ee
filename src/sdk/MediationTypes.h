#pragma once

#include <optional>
#include <string>

namespace sdk {

// The ad information the mediation service attaches to its ad events.
struct MediationAdInfo {
    std::string adUnitId;
    std::string adFormat = "REWARDED";
    std::string networkName;
    std::string networkPlacement;
    std::string creativeId;
    std::optional<std::string> placement;
    double revenue = 0;
    std::string revenuePrecision = "estimated";
    std::optional<std::string> dspName;
    std::string waterfallName = "Default Waterfall";
    std::string waterfallTestName = "control";
    double waterfallLatencySeconds = 0;
};

struct MediationErrorInfo {
    // The service's codes this stand-in raises.
    static constexpr int NO_FILL = 204;
    static constexpr int NO_NETWORK = -1009;
    static constexpr int NOT_INITIALIZED = -5601;
    static constexpr int AD_NOT_READY = -24;
    static constexpr int AD_ALREADY_SHOWING = -23;

    int code = 0;
    std::string message;
};

// One show of a rewarded video as the full-screen overlay draws it.
struct MediationVideoView {
    static constexpr const char* TITLE = "SPONSORED VIDEO";

    std::string adUnitId;
    std::string networkName;
    double elapsedSeconds = 0;
    double durationSeconds = 0;
    bool closeButtonVisible = false;

    double progress() const { return durationSeconds > 0 ? elapsedSeconds / durationSeconds : 1.0; }
};

}  // namespace sdk
