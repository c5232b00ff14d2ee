#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// A theme was unlocked, clicked or equipped ("shop_item_" + action). A `cut` event
// carries only the item.
class EventCustomization : public AnalyticsEvent {
public:
    EventCustomization(int level, const std::string& action, std::string itemId, int unlockedCount, bool cut) {
        name = "shop_item_" + action;
        data["item_id"] = std::move(itemId);
        if (cut) return;
        data["completed_level_id"] = level;
        data["total_items_unlocked"] = unlockedCount;
    }
};

}  // namespace Zentro::Analytics
