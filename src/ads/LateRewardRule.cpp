/*
 * Settles a rewarded show whose end and reward report can arrive in either order. OnClosed and
 * OnDisplayFailed meet in Resolve, which either decides at once or starts WaitForReport; both ways
 * lead to Decide, which runs one callback. The state is shared with the waiting routine, and its
 * decision number tells that routine whether the show it waited for is still undecided.
 */
#include "ads/LateRewardRule.h"

#include <utility>

#include "ads/SafeInvoke.h"
#include "analytics/Analytics.h"
#include "config/FlexValues.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "engine/Time.h"
#include "frame/EngineEventsHelper.h"

namespace Zentro::Ads {

namespace detail {

struct LateRewardState {
    bool rewardReported = false;
    std::optional<double> openedAt;
    // Begin does not clear this, so it can name the network of an earlier show.
    std::optional<std::string> lastPaidNetwork;
    engine::RoutineHandle wait;
    // Bumped by Begin and Cancel, so a wait started for an earlier show decides nothing.
    uint64_t decision = 0;
};

}  // namespace detail

namespace {

void Run(const AdCallback& onCompleted) { SafeInvokeAll("LateRewardRule onCompleted", std::vector{onCompleted}); }

void Run(const AdFailedCallback& onFailed, bool closed) {
    SafeInvokeAll("LateRewardRule onFailed", std::vector{onFailed}, closed);
}

bool OpenLongEnough(const std::optional<double>& openedAt) {
    int64_t seconds = FlexValues::GetLong(LateRewardRule::KEY_AUTO_REWARD_SECONDS,
                                          LateRewardRule::DEFAULT_AUTO_REWARD_SECONDS);
    if (seconds == LateRewardRule::AUTO_REWARD_OFF || !openedAt) return false;
    // The report wait counts too. With 30 seconds set and the video opened at 100, a close at
    // 129.6 is judged at about 130.1 and passes, while one at 129.4 is judged at about 129.9 and
    // does not.
    return engine::Time::realtimeSinceStartup() - *openedAt >= static_cast<double>(seconds);
}

void Decide(const std::shared_ptr<detail::LateRewardState>& state, const AdCallback& onCompleted,
            const AdFailedCallback& onFailed, bool closed) {
    // Changes the number before a callback runs, so Resolve can tell that the decision has been
    // made if the routine finished inside StartRoutine.
    ++state->decision;
    if (state->rewardReported) {
        Run(onCompleted);
        return;
    }
    if (OpenLongEnough(state->openedAt)) {
        Analytics::Analytics::SendEvent(
            LateRewardRule::EVENT_REWARD_PRESERVED,
            {{LateRewardRule::PARAM_AD_SOURCE, state->lastPaidNetwork.value_or(LateRewardRule::UNKNOWN_SOURCE)}});
        Run(onCompleted);
        return;
    }
    Run(onFailed, closed);
}

// The arguments are taken by value because the routine resumes after the caller's frame is gone.
engine::Routine WaitForReport(std::shared_ptr<detail::LateRewardState> state, uint64_t decision,
                              AdCallback onCompleted, AdFailedCallback onFailed, bool closed) {
    co_await engine::RealSeconds{LateRewardRule::REPORT_WAIT_SECONDS};
    if (state->decision != decision) co_return;
    // Cleared before the callbacks, so one that begins a new show does not make Cancel stop the
    // routine it is running in.
    state->wait = {};
    Decide(state, onCompleted, onFailed, closed);
}

}  // namespace

LateRewardRule::LateRewardRule() : state_(std::make_shared<detail::LateRewardState>()) {}

LateRewardRule::~LateRewardRule() { Cancel(); }

void LateRewardRule::Begin() {
    Cancel();
    state_->rewardReported = false;
    state_->openedAt.reset();
}

void LateRewardRule::OnOpened() { state_->openedAt = engine::Time::realtimeSinceStartup(); }

void LateRewardRule::OnRewardReported() { state_->rewardReported = true; }

void LateRewardRule::OnPaidImpression(std::string network) { state_->lastPaidNetwork = std::move(network); }

void LateRewardRule::OnClosed(AdCallback onCompleted, AdFailedCallback onFailed) {
    Resolve(std::move(onCompleted), std::move(onFailed), true);
}

void LateRewardRule::OnDisplayFailed(AdCallback onCompleted, AdFailedCallback onFailed) {
    Resolve(std::move(onCompleted), std::move(onFailed), false);
}

void LateRewardRule::Resolve(AdCallback onCompleted, AdFailedCallback onFailed, bool closed) {
    Cancel();
    if (state_->rewardReported) {
        Decide(state_, onCompleted, onFailed, closed);
        return;
    }
    // Read after Cancel, which changes the number; a value read earlier would make the wait give
    // up without an outcome.
    uint64_t decision = state_->decision;
    state_->wait = EngineEventsHelper::StartRoutine(WaitForReport(state_, decision, onCompleted, onFailed, closed));
    if (!state_->wait.IsRunning() && state_->decision == decision) {
        // No engine to wait in (or the routine could not start): decide on what is known.
        engine::Log::Warning("LateRewardRule: no routine runner; deciding without the report wait");
        Decide(state_, onCompleted, onFailed, closed);
    }
}

void LateRewardRule::Cancel() {
    ++state_->decision;
    if (state_->wait.IsRunning()) EngineEventsHelper::StopRoutine(state_->wait);
    state_->wait = {};
}

bool LateRewardRule::rewardReported() const { return state_->rewardReported; }

bool LateRewardRule::waiting() const { return state_->wait.IsRunning(); }

const std::optional<std::string>& LateRewardRule::lastPaidNetwork() const { return state_->lastPaidNetwork; }

}  // namespace Zentro::Ads
