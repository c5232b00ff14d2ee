/*
 * Picks the consent platform in charge and announces state changes. The platform list and its
 * flags are guarded by mutex_, while currentState holds the last announced state, against which
 * RaiseIfChanged detects a change. Dialogs, completion callbacks and the change event run with the
 * lock released, because they can call back into these methods and the mutex is not recursive.
 */
#include "consent/GDPR.h"

#include <algorithm>
#include <stdexcept>

#include "analytics/Analytics.h"
#include "consent/IConsentPlatform.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "frame/EngineEventsHelper.h"

namespace Zentro {

namespace {

// The name is taken by value because the coroutine outlives its caller across the delay.
engine::Routine SendConsentAccept(std::string platformName) {
    co_await engine::RealSeconds{GDPR::CONSENT_EVENT_DELAY};
    Analytics::Analytics::SendEvent(GDPR::EVENT_CONSENT_ACCEPT, {{GDPR::PARAM_CMP, platformName}});
}

}  // namespace

void GDPR::Init(std::vector<Platform> platforms) {
    {
        std::lock_guard lock(mutex_);
        platforms_ = std::move(platforms);
        isInit_ = true;
    }
    // Outside the block above because state() takes the same lock. A first Init whose active
    // platform is at None moves Unknown to None and raises the event.
    RaiseIfChanged(state());
}

bool GDPR::isInit() {
    std::lock_guard lock(mutex_);
    return isInit_;
}

bool GDPR::popupRequested() {
    std::lock_guard lock(mutex_);
    return popupRequested_;
}

std::vector<GDPR::Platform> GDPR::consentPlatforms() {
    std::lock_guard lock(mutex_);
    return platforms_;
}

GDPR::Platform GDPR::consentPlatform() {
    // Searches a copy; the returned pointer keeps the platform alive even if ForcedAccept drops it
    // from the list.
    std::vector<Platform> platforms = consentPlatforms();
    auto found = std::find_if(platforms.begin(), platforms.end(), [](const Platform& p) { return p && p->active(); });
    if (found == platforms.end()) throw std::logic_error(NO_PLATFORM_ERROR);
    return *found;
}

// Read every frame by gameplay: one lock, no copies. The platforms' getters only read
// their own fields, so calling them under the lock cannot come back here.
GDPR::State GDPR::state() {
    {
        std::lock_guard lock(mutex_);
        if (isInit_) {
            for (const Platform& platform : platforms_) {
                if (platform && platform->active()) return platform->state();
            }
        }
    }
    return currentState.load();
}

bool GDPR::applicable() {
    std::lock_guard lock(mutex_);
    for (const Platform& platform : platforms_) {
        if (platform && platform->active()) return platform->applicable();
    }
    return false;
}

void GDPR::Check(Callback completed) {
    bool ask = false;
    if (state() == State::None) {
        std::lock_guard lock(mutex_);
        // The exchange lets only the first request through until ResetAll; later calls go straight
        // to `completed`.
        ask = !std::exchange(popupRequested_, true);
    }
    if (!ask) {
        if (completed) completed();
        return;
    }
    // Looks the platform up when it runs, not here. If the SDK's form fails and deactivates
    // itself, this attempt reaches the popup platform.
    auto secondAttempt = [completed] { consentPlatform()->ShowDialog(false, completed, completed); };
    consentPlatform()->ShowDialog(false, completed, secondAttempt);
}

void GDPR::ShowDialog(Callback completed) {
    EngineEventsHelper::CallOnMainThread([completed] { consentPlatform()->ShowDialog(true, completed, completed); });
}

void GDPR::ForcedAccept(bool silent, const Platform& platform) {
    if (!platform) {
        engine::Log::Error("GDPR.ForcedAccept: no platform to accept on");
        return;
    }
    {
        std::lock_guard lock(mutex_);
        std::erase_if(platforms_, [&](const Platform& other) { return other != platform; });
    }
    // Read after the other platforms are dropped, so the comparison shows only what Accept
    // changed. Accept itself raises nothing, hence the explicit raise below.
    State before = state();
    platform->Accept();
    State after = state();
    if (after != before) RaiseIfChanged(after);
    if (!silent) EngineEventsHelper::StartRoutine(SendConsentAccept(platform->name()));
}

void GDPR::UnsubscribeAll() { onConsentStateChanged.Clear(); }

void GDPR::SetState(State newState) { RaiseIfChanged(newState); }

void GDPR::RaiseIfChanged(State newState) {
    // The atomic exchange means that of two threads setting the same new state, only one raises
    // the event.
    State previous = currentState.exchange(newState);
    if (previous != newState) onConsentStateChanged.Invoke(newState);
}

void GDPR::ResetAll() {
    {
        std::lock_guard lock(mutex_);
        platforms_.clear();
        isInit_ = false;
        popupRequested_ = false;
    }
    // Stored directly, so no event is raised; subscribers stay connected.
    currentState.store(State::Unknown);
}

const char* ToString(GDPR::State state) {
    switch (state) {
        case GDPR::State::Unknown: return "Unknown";
        case GDPR::State::None: return "None";
        case GDPR::State::Accepted: return "Accepted";
        case GDPR::State::Declined: return "Declined";
    }
    return "Unknown";
}

}  // namespace Zentro
