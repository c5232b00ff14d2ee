#pragma once

#include <string>

#include "analytics/AnalyticsEvent.h"

namespace Zentro::Analytics {

// A classic or finite game has started. Callers hand over the score with the level,
// but a game that has just started reports no score.
class EventLevelStart : public AnalyticsEvent {
public:
    EventLevelStart(int level, std::string levelName, int /*score*/) {
        name = "LevelStart";
        data["level"] = level;
        data["levelName"] = std::move(levelName);
    }
};

}  // namespace Zentro::Analytics
