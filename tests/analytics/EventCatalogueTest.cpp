/*
 * Pins down the names, parameter keys and value types that the analytics events send, so that a
 * changed key or type is noticed. One table compares each event's name and data, a second test
 * looks at fields an ad impression keeps outside its data, and a third covers the values
 * themselves.
 */
#include <gtest/gtest.h>

#include "analytics/AnalyticsEvent.h"
#include "analytics/events/EventAdImpression.h"
#include "analytics/events/EventAlmediaPressed.h"
#include "analytics/events/EventAppStart.h"
#include "analytics/events/EventConversionValue.h"
#include "analytics/events/EventCustomization.h"
#include "analytics/events/EventLevelComplete.h"
#include "analytics/events/EventLevelStart.h"
#include "analytics/events/EventNotificationLaunch.h"

namespace {

using namespace Zentro::Analytics;

// Every field has a different value, so two swapped fields cannot go unnoticed.
AdImpressionDetails SampleImpression() {
    AdImpressionDetails details;
    details.id = "guid-1";
    details.platform = "ApplovinMax";
    details.network = "NetA";
    details.networkPlacement = "np-7";
    details.format = "rewarded_video";
    details.placement = "ads_to_continue";
    details.currency = "USD";
    details.revenue = 0.0125;
    details.abGroup = "unknown";
    details.raw = "{}";
    return details;
}

TEST(EventCatalogueTest, EventsCarryTheirNamesAndParameters) {
    struct Case {
        // Held as the base type, so each event is cut down to its name and data. The extra ad
        // impression fields therefore need the separate test below.
        AnalyticsEvent event;
        const char* name;
        AnalyticsData data;
    };
    const Case cases[] = {
        {EventAppStart("1.4.0"), "app_start", {{"version", "1.4.0"}}},
        {EventLevelStart(3, "3", 250), "LevelStart", {{"level", 3}, {"levelName", "3"}}},
        {EventLevelComplete(3, "3", 250), "LevelComplete", {{"level", 3}, {"levelName", "3"}, {"score", 250}}},
        {EventCustomization(6, "unlocked", "Neon", 4, false),
         "shop_item_unlocked",
         {{"item_id", "Neon"}, {"completed_level_id", 6}, {"total_items_unlocked", 4}}},
        {EventCustomization(6, "clicked", "Neon", 4, true), "shop_item_clicked", {{"item_id", "Neon"}}},
        {EventConversionValue(0), "UpdateConversionValue", {{"cv", 0}}},
        {EventNotificationLaunch(2), "notification_launch", {{"type", "2"}}},
        {EventAlmediaPressed("fab_icon"), "offerwall_use", {{"offerwall_placement", "fab_icon"}}},
        {EventAdImpression(SampleImpression()),
         "ad_impression",
         {{"ad_platform", "ApplovinMax"},
          {"ad_source", "NetA"},
          {"ad_network_placement", "np-7"},
          {"ad_unit_name", "rewarded_video"},
          {"currency", "USD"},
          {"value", 0.0125},
          {"source", "default"},
          {"ab_group", "unknown"}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.event.name, c.name);
        EXPECT_EQ(c.event.data, c.data) << c.name;
    }
}

TEST(EventCatalogueTest, AdImpressionKeepsTheImpressionFields) {
    EventAdImpression impression(SampleImpression());
    // The id, placement and raw text are missing from the data above and can be read only from
    // these members.
    EXPECT_EQ(impression.id, "guid-1");
    EXPECT_EQ(impression.placement, "ads_to_continue");
    EXPECT_EQ(impression.source, "default");
    EXPECT_EQ(impression.raw, "{}");
    EXPECT_DOUBLE_EQ(impression.revenue, 0.0125);
}

TEST(EventCatalogueTest, ValuesReadAsTextInTheInvariantForm) {
    // The 0.1f must read as "0.1", not with the extra digits it gains when widened to a double.
    // The cast at the end selects a character pointer that happens to be null, as opposed to a
    // plain nullptr.
    const AnalyticsValue values[] = {42, int64_t{-7}, 0.0125, 0.1f, "text", nullptr, static_cast<const char*>(nullptr)};
    const char* const texts[] = {"42", "-7", "0.0125", "0.1", "text", "", ""};
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(values[i].ToString(), texts[i]) << texts[i];
    EXPECT_TRUE(values[6].isNull()) << "a null character pointer is a null value";
    // This distinction is what lets the storage test notice a 3.0 that comes back as 3.
    EXPECT_NE(AnalyticsValue(1), AnalyticsValue(1.0)) << "an integer and a float are different values";
}

}  // namespace
