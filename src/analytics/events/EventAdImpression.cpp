/*
 * Turns the details of one ad impression into an analytics event: the base constructor copies them
 * into members and then fills the key-value payload from those members. The id, placement and raw
 * text stay members and are not put in the payload.
 */
#include "analytics/events/EventAdImpression.h"

namespace Zentro::Analytics {

EventAdImpressionBase::EventAdImpressionBase(std::string eventName, std::string eventSource,
                                             const AdImpressionDetails& details)
    : id(details.id),
      platform(details.platform),
      network(details.network),
      networkPlacement(details.networkPlacement),
      format(details.format),
      placement(details.placement),
      currency(details.currency),
      revenue(details.revenue),
      source(std::move(eventSource)),
      abGroup(details.abGroup),
      raw(details.raw) {
    name = std::move(eventName);
    data["ad_platform"] = platform;
    data["ad_source"] = network;
    data["ad_network_placement"] = networkPlacement;
    data["ad_unit_name"] = format;
    data["currency"] = currency;
    data["value"] = revenue;
    // Read from the member, as eventSource was moved from above.
    data["source"] = source;
    data["ab_group"] = abGroup;
}

EventAdImpression::EventAdImpression(const AdImpressionDetails& details)
    : EventAdImpressionBase("ad_impression", "default", details) {}

}  // namespace Zentro::Analytics
