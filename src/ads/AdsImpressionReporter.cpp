/*
 * Copies an impression record into the analytics details and sends them as one event; Send is the
 * function AdsManager::Init subscribes to the impression event.
 */
#include "ads/AdsImpressionReporter.h"

#include "analytics/Analytics.h"

namespace Zentro::Ads {

Analytics::AdImpressionDetails AdsImpressionReporter::Details(const AdImpressionData& data) {
    Analytics::AdImpressionDetails details;
    details.id = data.id;
    details.platform = data.platform;
    // The event details take plain strings, so an absent text becomes "" here and in the fields
    // below; data.raw still holds it as null.
    details.network = data.network.value_or("");
    details.networkPlacement = data.networkPlacement.value_or("");
    details.format = AdImpressionData::FormatName(data.format);
    details.placement = data.placement.value_or("");
    details.currency = data.currency;
    details.revenue = data.revenue;
    details.abGroup = data.ab;
    details.raw = data.raw;
    return details;
}

void AdsImpressionReporter::Send(const AdImpressionData& data) {
    Analytics::Analytics::SendEvent(Analytics::EventAdImpression(Details(data)));
}

}  // namespace Zentro::Ads
