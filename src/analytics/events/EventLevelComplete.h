#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// A classic or finite game over has been accepted.
class EventLevelComplete : public AnalyticsEvent {
public:
    EventLevelComplete(int level, std::string levelName, int score) {
        name = "LevelComplete";
        data["level"] = level;
        data["levelName"] = std::move(levelName);
        data["score"] = score;
    }
};

}  // namespace Zentro::Analytics
