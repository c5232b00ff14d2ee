#pragma once

#include <functional>
#include <string>

#include "engine/Component.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"

namespace Zentro::Ads {

// Retries rewarded loads for one ad unit: each request waits retryTime seconds of real
// time (1, 2, 4 … 32, then 32 again) and, while offline or before the SDK is up,
// 10 more seconds at a time; a successful load sets the wait back to 1. Lives on a
// persistent object named "Loader", one per ad unit.
class RewardedVideoLoader final : public engine::Component {
public:
    using LoadAction = std::function<void()>;

    static constexpr const char* OBJECT_NAME = "Loader";
    static constexpr int FIRST_RETRY_SECONDS = 1;
    static constexpr int MAX_RETRY_SECONDS = 32;
    static constexpr double OFFLINE_WAIT_SECONDS = 10.0;
    static constexpr const char* ERROR_ALREADY_READY = "Applovin IsRewardedAdReady = true; But requesting new ad";

    std::string adUnitId;
    int retryTime = FIRST_RETRY_SECONDS;
    LoadAction loadAction;

    // The unit's loader (created when missing) remembers `action` and starts its load
    // routine unless one runs. None while no engine runs.
    static RewardedVideoLoader* Request(const std::string& adUnitId, LoadAction action);
    static RewardedVideoLoader* Find(const std::string& adUnitId);
    static void ResetRetry(const std::string& adUnitId);

    bool isWaiting() const { return loadRoutine_.IsRunning(); }

private:
    engine::Routine LoadRoutine();

    engine::RoutineHandle loadRoutine_;
};

}  // namespace Zentro::Ads
