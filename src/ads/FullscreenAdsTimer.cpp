/*
 * Keeps two real-time marks, the end of the cooldown and the last reset, plus a gameplay counter
 * fed from outside. The public readers and Reset go through EnsureStarted, which sets the marks
 * and hooks the timer to completed rewarded videos at first use. Later restarts go through Reset,
 * whether they come from that hook, from a signal or from a direct call.
 */
#include "ads/FullscreenAdsTimer.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "ads/Ads.h"
#include "engine/Time.h"
#include "storage/NumberText.h"

namespace Zentro::Ads {

namespace {

struct TimerState {
    bool started = false;
    double timeFullscreenAds = 0;
    double timeFullscreenAdsLast = 0;
    float timeGameplayPassed = 0;
};

TimerState& State() {
    static TimerState state;
    return state;
}

void ResetOnCompletedRewarded() { FullscreenAdsTimer::Reset(); }

// Fraction dropped, clamped so a huge signalled cooldown cannot overflow the int.
int WholeSeconds(double seconds) {
    // The lower bound turns a cooldown that ended 3.2 seconds ago into 0, and 44.9 seconds left
    // reads as 44.
    return static_cast<int>(std::clamp(seconds, 0.0, static_cast<double>(std::numeric_limits<int>::max())));
}

// The parts are views into text, so they must not outlive it. An empty text gives one empty part,
// and "a=" split at the equals sign gives "a" and an empty one.
std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(separator, start);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace

double FullscreenAdsTimer::Now() { return engine::Time::realtimeSinceStartup(); }

void FullscreenAdsTimer::EnsureStarted() {
    TimerState& state = State();
    if (state.started) return;
    state.started = true;
    state.timeFullscreenAds = Now();
    state.timeFullscreenAdsLast = Now();
    state.timeGameplayPassed = 0;
    Ads::onCompletedRewarded().Add(&ResetOnCompletedRewarded);
}

int FullscreenAdsTimer::cooldown() {
    EnsureStarted();
    return WholeSeconds(State().timeFullscreenAds - Now());
}

int FullscreenAdsTimer::timePassed() {
    EnsureStarted();
    return WholeSeconds(Now() - State().timeFullscreenAdsLast);
}

float FullscreenAdsTimer::timeGameplayPassed() {
    EnsureStarted();
    return State().timeGameplayPassed;
}

void FullscreenAdsTimer::AddGameplayTime(float seconds) {
    EnsureStarted();
    State().timeGameplayPassed += seconds;
}

double FullscreenAdsTimer::timeFullscreenAds() {
    EnsureStarted();
    return State().timeFullscreenAds;
}

double FullscreenAdsTimer::timeFullscreenAdsLast() {
    EnsureStarted();
    return State().timeFullscreenAdsLast;
}

void FullscreenAdsTimer::Reset(int delay) {
    EnsureStarted();
    TimerState& state = State();
    // The gameplay counter starts below zero and reaches 0 after delay seconds of added play.
    // Reset(45) at 100 puts the cooldown end at 145 and the counter at -45; at 120 cooldown()
    // gives 25 and timePassed() gives 20.
    state.timeGameplayPassed = static_cast<float>(-delay);
    state.timeFullscreenAds = Now() + delay;
    state.timeFullscreenAdsLast = Now();
}

void FullscreenAdsTimer::OnSignalReceived(const std::string& signal) {
    auto parts = Split(signal, '?');
    if (parts.size() != 2) return;
    auto pair = Split(parts[1], '=');
    if (pair.size() != 2) return;
    if (pair[0] != "cooldown") {
        Reset(0);
        return;
    }
    std::optional<int> delay = number_text::ParseInt(pair[1]);
    if (!delay) {
        throw std::invalid_argument("FullscreenAdsTimer: cooldown \"" + std::string(pair[1]) + "\" of \"" + signal +
                                    "\" is not an integer");
    }
    Reset(*delay);
}

void FullscreenAdsTimer::ResetAll() {
    // Must come before the state is replaced, since started records whether the handler was added.
    if (State().started) Ads::onCompletedRewarded().Remove(&ResetOnCompletedRewarded);
    State() = TimerState{};
}

}  // namespace Zentro::Ads
