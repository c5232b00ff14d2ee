#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Zentro::Ads {

// The description of one ad event, built by the mediation adapter from the SDK's ad
// information and handed to analytics, to the facade's events and to the crash-report
// trail. Texts the SDK may leave out are optional, so "absent" survives to the records.
struct AdImpressionData {
    enum class AdFormat { Unknown = 0, rewarded_video = 1, interstitial = 2, banner = 3 };

    // The SDK's ad information as the adapter reads it, independent of the SDK's types.
    struct AdInfo {
        std::optional<std::string> adUnitId;
        std::string adFormat;  // "REWARDED", "INTER", "BANNER" …
        std::optional<std::string> networkName;
        std::optional<std::string> networkPlacement;
        std::optional<std::string> creativeId;
        std::optional<std::string> placement;
        double revenue = 0;
        std::optional<std::string> revenuePrecision;
        std::optional<std::string> dspName;
        std::optional<std::string> waterfallName;
        std::optional<std::string> waterfallTestName;
        double waterfallLatencySeconds = 0;
    };

    static constexpr const char* PLATFORM = "ApplovinMax";
    static constexpr const char* CURRENCY = "USD";
    static constexpr const char* UNKNOWN_AB = "unknown";

    std::string platform = PLATFORM;
    std::string ab = UNKNOWN_AB;
    std::optional<std::string> network;
    std::optional<std::string> adUnit;
    std::optional<std::string> networkPlacement;
    AdFormat format = AdFormat::Unknown;
    std::string currency = CURRENCY;
    double revenue = 0;
    std::string raw;
    std::string id;
    std::optional<std::string> placement;

    // Every field from the SDK's information, with a new random id and the raw JSON
    // text ("adUnitId", "adFormat", "networkName", "networkPlacement", "creativeId",
    // "placement", "revenue", "revenuePrecision", "dspName", "waterfallInfo" {"name",
    // "testName", "latency"}; absent texts as null).
    static AdImpressionData FromAdInfo(const AdInfo& info);
    static std::string RawJson(const AdInfo& info);
    // "REWARDED", "INTER", "BANNER"; any other text logs
    // "Applovin ad format not implemented: <text>" and gives Unknown.
    static AdFormat ParseFormat(std::string_view sdkFormat);
    // "Unknown", "rewarded_video", "interstitial", "banner".
    static const char* FormatName(AdFormat format);
};

}  // namespace Zentro::Ads
