/*
 * Converts the ad information read from the SDK into the record that the rest of the ads code
 * passes around. FromAdInfo copies the fields, maps the format text through ParseFormat and stores
 * the JSON from RawJson beside them, so a record carries both the parsed values and the source
 * texts. No state is kept between calls.
 */
#include "ads/AdImpressionData.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "storage/Identifier.h"

namespace Zentro::Ads {

namespace {

nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// The match is exact and case-sensitive: "INTER" gives interstitial, while "inter" is logged and
// gives Unknown.
AdImpressionData::AdFormat AdImpressionData::ParseFormat(std::string_view sdkFormat) {
    if (sdkFormat == "REWARDED") return AdFormat::rewarded_video;
    if (sdkFormat == "INTER") return AdFormat::interstitial;
    if (sdkFormat == "BANNER") return AdFormat::banner;
    engine::Log::Error("Applovin ad format not implemented: " + std::string(sdkFormat));
    return AdFormat::Unknown;
}

const char* AdImpressionData::FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Unknown: return "Unknown";
        case AdFormat::rewarded_video: return "rewarded_video";
        case AdFormat::interstitial: return "interstitial";
        case AdFormat::banner: return "banner";
    }
    // Reached by a number cast to AdFormat that matches no enumerator; it reads as Unknown instead
    // of throwing.
    return "Unknown";
}

std::string AdImpressionData::RawJson(const AdInfo& info) {
    nlohmann::ordered_json waterfall;
    waterfall["name"] = TextOrNull(info.waterfallName);
    waterfall["testName"] = TextOrNull(info.waterfallTestName);
    waterfall["latency"] = info.waterfallLatencySeconds;

    nlohmann::ordered_json raw;
    raw["adUnitId"] = TextOrNull(info.adUnitId);
    // The SDK's own text goes in unparsed, so a format that ParseFormat turns into Unknown can
    // still be read from the raw record.
    raw["adFormat"] = info.adFormat;
    raw["networkName"] = TextOrNull(info.networkName);
    raw["networkPlacement"] = TextOrNull(info.networkPlacement);
    raw["creativeId"] = TextOrNull(info.creativeId);
    raw["placement"] = TextOrNull(info.placement);
    raw["revenue"] = info.revenue;
    raw["revenuePrecision"] = TextOrNull(info.revenuePrecision);
    raw["dspName"] = TextOrNull(info.dspName);
    raw["waterfallInfo"] = std::move(waterfall);
    // Replacement keeps a network's odd bytes from turning the whole record into an exception.
    return raw.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

AdImpressionData AdImpressionData::FromAdInfo(const AdInfo& info) {
    AdImpressionData data;
    // An absent or empty test name leaves ab at its default, "unknown". The raw JSON still tells
    // the two apart, as null and "".
    if (info.waterfallTestName && !info.waterfallTestName->empty()) data.ab = *info.waterfallTestName;
    data.network = info.networkName;
    data.adUnit = info.adUnitId;
    data.networkPlacement = info.networkPlacement;
    data.format = ParseFormat(info.adFormat);
    data.revenue = info.revenue;
    data.raw = RawJson(info);
    // The id belongs to the record, not to the ad: converting the same info twice gives two
    // different ids.
    data.id = NewUuidV4();
    data.placement = info.placement;
    return data;
}

}  // namespace Zentro::Ads
