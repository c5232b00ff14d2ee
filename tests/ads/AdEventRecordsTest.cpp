/*
 * Tests how ad events become log records and how the SDK's ad information becomes impression data.
 * The first tests check the message text and the handling of odd report types; the next drive the
 * Ads facade with listeners that throw; the last cover format names and the conversion from
 * AdInfo. The Ad helper builds the sample data for the record tests, and the tests that read the
 * log run on the AdsWorld fixture.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "ads/AdCrashReport.h"
#include "ads/AdImpressionData.h"
#include "AdsWorld.h"

namespace ads_test {
namespace {

using Zentro::Ads::AdCrashReport;
using Zentro::Ads::AdImpressionData;
using ReportType = AdCrashReport::ReportType;
using AdFormat = AdImpressionData::AdFormat;

// An argument of nullopt stands for a value the network did not give, which the records must show
// as null.
AdImpressionData Ad(std::optional<std::string> unit, std::optional<std::string> network,
                    std::optional<std::string> networkPlacement) {
    AdImpressionData data;
    data.adUnit = std::move(unit);
    data.network = std::move(network);
    data.networkPlacement = std::move(networkPlacement);
    data.placement = "ads_to_continue";  // the game's placement is not part of the record
    return data;
}

// The cases cover a type that ignores its data (ad_loading), complete data, one absent field, and
// no data at all. The record's "placement" must come from networkPlacement.
TEST(AdCrashReportMessage, RecordsCarryUnitNetworkAndNetworkPlacementWithNullsKept) {
    const AdImpressionData full = Ad("0123456789abcdef", "NetA", "np-7");
    const AdImpressionData noPlacement = Ad("0123456789abcdef", "NetA", std::nullopt);
    struct Case {
        ReportType type;
        const AdImpressionData* data;
        const char* message;
    };
    const Case cases[] = {
        {ReportType::ad_loading, &full, "ad_loading"},
        {ReportType::ad_loaded, &full, R"(ad_loaded: {"unit":"0123456789abcdef","network":"NetA","placement":"np-7"})"},
        {ReportType::ad_show_start, &noPlacement,
         R"(ad_show_start: {"unit":"0123456789abcdef","network":"NetA","placement":null})"},
        {ReportType::ad_closed, nullptr, R"(ad_closed: {"unit":null,"network":null,"placement":null})"},
    };
    for (const Case& c : cases) {
        // Names the report type in a failure, since all cases share one assertion.
        SCOPED_TRACE(AdCrashReport::ReportTypeName(c.type));
        EXPECT_EQ(AdCrashReport::Message(c.type, c.data), std::optional<std::string>(c.message));
    }
}

TEST(AdCrashReportMessage, AValueOutsideTheEnumerationIsAnArgumentError) {
    // The cast makes a value that no enumerator has; the lookup must throw instead of writing a
    // nameless record.
    EXPECT_THROW(AdCrashReport::AddReport(static_cast<ReportType>(9), nullptr), std::out_of_range);
}

TEST_F(AdsWorld, AnUnknownReportIsOnlyNotedInTheLog) {
    AdCrashReport::AddReport(ReportType::unknown, nullptr);

    // The note must appear at Record level, and no Error line may mention it, so an unknown type
    // leaves nothing among the real ad records.
    EXPECT_TRUE(LogContains(engine::LogLevel::Record, "Unexpected report type: unknown"));
    EXPECT_FALSE(LogContains(engine::LogLevel::Error, "unknown"));
}

TEST_F(AdsWorld, TheFacadeWritesTheTrailOfLoadedShownAndClosedAds) {
    const AdImpressionData ad = Ad("0123456789abcdef", std::nullopt, "np-1");
    std::vector<std::string> loadedNetworks;
    // Connected before the good listener, so the network list below can fill only if the exception
    // is caught between the two.
    auto broken = Ads::onAdLoaded().Connect([](const AdImpressionData&) { throw std::runtime_error("listener"); });
    auto loaded = Ads::onAdLoaded().Connect(
        [&](const AdImpressionData& data) { loadedNetworks.push_back(data.networkPlacement.value_or("?")); });

    Ads::OnAdLoaded(ad);
    Ads::OnAdShown(ad);
    Ads::OnAdClosed(ad);

    // Comparing the whole list also shows that the listener ran exactly once, for the load and not
    // for the show or the close.
    EXPECT_EQ(loadedNetworks, std::vector<std::string>{"np-1"});
    EXPECT_TRUE(LogContains(engine::LogLevel::Exception, "listener"));
    // The trail is written at Error level, and OnAdShown appears in it as ad_show_start.
    for (const char* type : {"ad_loaded", "ad_show_start", "ad_closed"}) {
        EXPECT_TRUE(LogContains(engine::LogLevel::Error,
                                std::string(type) + R"(: {"unit":"0123456789abcdef","network":null,"placement":"np-1"})"))
            << type;
    }
}

TEST_F(AdsWorld, ImpressionSubscribersThatThrowDoNotReachTheAdapter) {
    int reached = 0;
    auto broken = Ads::onImpressionSuccess().Connect([](const AdImpressionData&) { throw std::runtime_error("bad"); });
    auto counted = Ads::onImpressionSuccess().Connect([&](const AdImpressionData&) { ++reached; });

    // The exception must stay inside the facade, and the second subscriber must still be counted.
    EXPECT_NO_THROW(Ads::OnImpressionSuccess(AdImpressionData{}));
    EXPECT_EQ(reached, 1);

    // The count staying at 1 after another impression proves that the listeners are gone.
    Ads::UnsubscribeAll();
    Ads::OnImpressionSuccess(AdImpressionData{});
    EXPECT_EQ(reached, 1);
}

TEST_F(AdsWorld, SdkFormatsMapToTheirKindsAndOthersAreLoggedAsUnknown) {
    struct Case {
        const char* text;
        AdFormat format;
        const char* name;
    };
    // The last two rows are the refusals: MREC has no kind here, and lower-case "rewarded" shows
    // that matching is case-sensitive.
    const Case cases[] = {{"REWARDED", AdFormat::rewarded_video, "rewarded_video"},
                          {"INTER", AdFormat::interstitial, "interstitial"},
                          {"BANNER", AdFormat::banner, "banner"},
                          {"MREC", AdFormat::Unknown, "Unknown"},
                          {"rewarded", AdFormat::Unknown, "Unknown"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Each case must see only its own log lines, or an earlier error could satisfy or spoil
        // its check.
        ClearLog();
        EXPECT_EQ(AdImpressionData::ParseFormat(c.text), c.format);
        EXPECT_STREQ(AdImpressionData::FormatName(c.format), c.name);
        // Comparing the two truth values checks both directions: an unknown format must log the
        // error and a known one must not.
        EXPECT_EQ(LogContains(engine::LogLevel::Error, std::string("Applovin ad format not implemented: ") + c.text),
                  c.format == AdFormat::Unknown);
    }
}

// Converts the same information twice with only the test name changed, so a different ab value can
// come from nothing else. Fields left unset, such as networkPlacement, show how absent values are
// passed on.
TEST_F(AdsWorld, ImpressionDataFromTheSdksInformation) {
    AdImpressionData::AdInfo info;
    info.adUnitId = "0123456789abcdef";
    info.adFormat = "REWARDED";
    info.networkName = "NetA";
    info.placement = "chest_collect";
    info.revenue = 0.02;
    info.waterfallName = "default";
    info.waterfallTestName = "";
    info.waterfallLatencySeconds = 1.5;

    AdImpressionData first = AdImpressionData::FromAdInfo(info);
    info.waterfallTestName = "groupB";
    AdImpressionData second = AdImpressionData::FromAdInfo(info);

    EXPECT_EQ(first.platform, "ApplovinMax");
    EXPECT_EQ(first.currency, "USD");
    // An empty test name is reported as "unknown", while a filled one is passed through.
    EXPECT_EQ(first.ab, "unknown");
    EXPECT_EQ(second.ab, "groupB");
    EXPECT_EQ(first.format, AdFormat::rewarded_video);
    EXPECT_EQ(first.network, std::optional<std::string>("NetA"));
    EXPECT_EQ(first.networkPlacement, std::nullopt);
    EXPECT_EQ(first.placement, std::optional<std::string>("chest_collect"));
    EXPECT_EQ(first.id.size(), 36u);
    // Two conversions must not share an id.
    EXPECT_NE(first.id, second.id);

    // ordered_json keeps the members in the order they were written; the plain json type would
    // sort them, and the order check below would mean nothing.
    auto raw = nlohmann::ordered_json::parse(first.raw);
    std::vector<std::string> members;
    for (const auto& [key, value] : raw.items()) members.push_back(key);
    EXPECT_EQ(members, (std::vector<std::string>{"adUnitId", "adFormat", "networkName", "networkPlacement", "creativeId",
                                                 "placement", "revenue", "revenuePrecision", "dspName",
                                                 "waterfallInfo"}));
    EXPECT_TRUE(raw["networkPlacement"].is_null());
    EXPECT_EQ(raw["revenue"], 0.02);
    // The raw copy keeps the empty test name as it came, although ab replaced it with "unknown".
    EXPECT_EQ(raw["waterfallInfo"], (nlohmann::ordered_json{{"name", "default"}, {"testName", ""}, {"latency", 1.5}}));
}

}  // namespace
}  // namespace ads_test
