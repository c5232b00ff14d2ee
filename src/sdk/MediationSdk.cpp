/*
 * Simulates an ad service: loads and videos are timers that Update() checks, and their results go
 * out as queued events. A load sets a due time, FinishLoad turns it into an ad or an error,
 * ShowRewardedAd uses up the ad and starts the video, and FinishVideo ends it. The state sits
 * behind mutex_, which FinishLoad, DrawAd and FinishVideo expect to be held already. Subscribers
 * run later from the queue, outside that lock.
 */
#include "sdk/MediationSdk.h"

#include <algorithm>
#include <chrono>
#include <sstream>

#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Time.h"
#include "engine/Log.h"
#include "engine/MainThreadQueue.h"
#include "sdk/EventLog.h"
#include "sdk/MediationSdkDriver.h"

namespace sdk {

namespace {

const char* const kNetworks[] = {"AppLovin", "Unity Ads", "ironSource", "Mintegral", "Liftoff"};

// The engine's real-time clock while an engine runs: unscaled and uncapped, so a
// windowed run follows the wall clock and a headless one its own ticks (a bot game
// then sees loads and videos take as many frames as a person would).
double EngineOrSteadySeconds() {
    if (engine::Engine::CurrentOrNull()) return engine::Time::realtimeSinceStartup();
    using namespace std::chrono;
    // The first call fixes the zero point, so without an engine the time starts near 0.
    static const auto start = steady_clock::now();
    return duration<double>(steady_clock::now() - start).count();
}

// The placement is null in a RewardedAdLoaded record, because ShowRewardedAd is what fills it in.
nlohmann::json AdJson(const MediationAdInfo& ad) {
    return {{"adUnitId", ad.adUnitId},
            {"network", ad.networkName},
            {"placement", ad.placement ? nlohmann::json(*ad.placement) : nlohmann::json()},
            {"revenue", ad.revenue}};
}

// The SDK key is a credential: logs and the event record show only its ends and length.
std::string RedactedKey(const std::string& key) {
    // Six visible characters would give away most of a short key, so up to 8 characters only the
    // length is shown. "abcdefghijkl" becomes "abcd…kl (12 characters)".
    if (key.size() <= 8) return "(" + std::to_string(key.size()) + " characters)";
    return key.substr(0, 4) + "…" + key.substr(key.size() - 2) + " (" + std::to_string(key.size()) + " characters)";
}

void Record(std::string_view call, const nlohmann::json& fields = nlohmann::json::object()) {
    EventLog::Shared().Write(MediationSdk::LOG_NAME, call, fields);
}

}  // namespace

MediationSdk& MediationSdk::Instance() {
    static MediationSdk sdk;
    return sdk;
}

// The arguments are captured by value because the queue runs them after the caller has moved on.
// The event is captured by reference and must outlive the queued call, so pass only members of the
// service.
template <class Event, class... Args>
void MediationSdk::Deliver(Event& event, Args... args) {
    engine::MainThreadQueue::Instance().Enqueue([&event, args...] { event.Invoke(args...); });
}

double MediationSdk::Now() const { return clock_ ? clock_() : EngineOrSteadySeconds(); }

// Initialising, loading and showing each ask for the driver, since an engine may start after the
// first of these calls.
void MediationSdk::EnsureDriver() { MediationSdkDriver::Ensure(); }

// A load in progress keeps the due time set when it began, but the fill rate and the video length
// are read when the load or video is checked, so a change reaches those already running.
void MediationSdk::SetBehaviour(MediationSdkBehaviour behaviour) {
    std::lock_guard lock(mutex_);
    behaviour_ = std::move(behaviour);
}

MediationSdkBehaviour MediationSdk::behaviour() const {
    std::lock_guard lock(mutex_);
    return behaviour_;
}

// Stored due and start times are readings of the clock in use at that moment, so change the clock
// while nothing is loading or showing.
void MediationSdk::SetClock(Clock clock) {
    std::lock_guard lock(mutex_);
    clock_ = std::move(clock);
}

void MediationSdk::SetRandomSeed(uint32_t seed) {
    std::lock_guard lock(mutex_);
    random_.seed(seed);
}

void MediationSdk::InitializeSdk(const std::vector<std::string>& adUnitIds) {
    nlohmann::json fields;
    {
        std::lock_guard lock(mutex_);
        adUnitIds_ = adUnitIds;
        fields = {{"adUnitIds", adUnitIds}, {"userId", userId_}, {"sdkKey", RedactedKey(behaviour_.sdkKey)}};
    }
    Record("InitializeSdk", fields);
    EnsureDriver();
    // The real service finishes on its own thread and answers on the main one.
    engine::MainThreadQueue::Instance().Enqueue([this] {
        {
            std::lock_guard lock(mutex_);
            // Two InitializeSdk calls before the queue runs leave two entries in it; the second
            // stops here, so subscribers are told once.
            if (initialized_) return;
            initialized_ = true;
        }
        Record("SdkInitialized");
        onSdkInitialized.Invoke();
    });
}

bool MediationSdk::IsInitialized() const {
    std::lock_guard lock(mutex_);
    return initialized_;
}

void MediationSdk::SetUserId(const std::string& userId) {
    {
        std::lock_guard lock(mutex_);
        userId_ = userId;
    }
    Record("SetUserId", {{"userId", userId}});
}

// The privacy flags are stored, recorded and reported back; loads and shows do not depend on them.
void MediationSdk::SetHasUserConsent(bool consent) {
    {
        std::lock_guard lock(mutex_);
        hasUserConsent_ = consent;
    }
    Record("SetHasUserConsent", {{"value", consent}});
}

void MediationSdk::SetDoNotSell(bool doNotSell) {
    {
        std::lock_guard lock(mutex_);
        doNotSell_ = doNotSell;
    }
    Record("SetDoNotSell", {{"value", doNotSell}});
}

bool MediationSdk::HasUserConsent() const {
    std::lock_guard lock(mutex_);
    return hasUserConsent_;
}

bool MediationSdk::IsDoNotSell() const {
    std::lock_guard lock(mutex_);
    return doNotSell_;
}

void MediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    Record("LoadRewardedAd", {{"adUnitId", adUnitId}});
    std::lock_guard lock(mutex_);
    UnitState& unit = units_[adUnitId];
    // A repeated request is recorded but does not move the due time. With a latency of 1.0,
    // requests at 10.0 and 10.5 share one load, which ends at the first Update from 11.0 on.
    if (unit.loading) return;
    unit.loading = true;
    unit.loadDueAt = Now() + behaviour_.latencySeconds;
    EnsureDriver();
}

bool MediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    std::lock_guard lock(mutex_);
    // find() instead of [] keeps a mere question from adding a unit that DebuggerState would then
    // list.
    auto found = units_.find(adUnitId);
    return found != units_.end() && found->second.loadedAd.has_value();
}

// All draws come from random_, so a seed repeats the same ads only while the order of the draws
// here stays the same.
MediationAdInfo MediationSdk::DrawAd(const std::string& adUnitId) {
    std::uniform_int_distribution<size_t> network(0, std::size(kNetworks) - 1);
    std::uniform_real_distribution<double> spread(0.6, 1.4);
    std::uniform_int_distribution<uint32_t> creative;
    MediationAdInfo ad;
    ad.adUnitId = adUnitId;
    ad.networkName = kNetworks[network(random_)];
    ad.networkPlacement = "rv-" + adUnitId.substr(0, 6);
    std::ostringstream id;
    id << std::hex << creative(random_);
    ad.creativeId = id.str();
    // An ecpm of 12.0 gives 12.0 / 1000 = 0.012 for one impression; the spread of 0.6 to 1.4 turns
    // that into 0.0072 to 0.0168.
    ad.revenue = behaviour_.ecpm / 1000.0 * spread(random_);
    ad.waterfallLatencySeconds = behaviour_.latencySeconds;
    return ad;
}

void MediationSdk::FinishLoad(const std::string& adUnitId, UnitState& unit) {
    // Cleared whatever the outcome, so the unit can be requested again after a failure. A failed
    // reload leaves an ad the unit already holds in place.
    unit.loading = false;
    std::optional<MediationErrorInfo> error;
    if (!initialized_) {
        error = MediationErrorInfo{MediationErrorInfo::NOT_INITIALIZED, "SDK not initialized"};
    } else if (engine::Device::Instance().IsOffline()) {
        error = MediationErrorInfo{MediationErrorInfo::NO_NETWORK, "No network connection"};
    } else if (std::uniform_real_distribution<double>(0.0, 1.0)(random_) >= behaviour_.fillRate) {
        // The draw lies in [0, 1), so a fillRate of 1.0 always fills and 0.0 never does. At 0.7, a
        // draw of 0.65 fills and one of 0.7 ends here.
        error = MediationErrorInfo{MediationErrorInfo::NO_FILL, "No Fill"};
    }
    if (error) {
        Record("RewardedAdLoadFailed", {{"adUnitId", adUnitId}, {"code", error->code}, {"message", error->message}});
        Deliver(onRewardedAdLoadFailed, adUnitId, *error);
        return;
    }
    unit.loadedAd = DrawAd(adUnitId);
    Record("RewardedAdLoaded", AdJson(*unit.loadedAd));
    Deliver(onRewardedAdLoaded, adUnitId, *unit.loadedAd);
}

void MediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    Record("ShowRewardedAd", {{"adUnitId", adUnitId}, {"placement", placement}});
    std::lock_guard lock(mutex_);
    UnitState& unit = units_[adUnitId];
    // The failure event carries an ad as well; when none is loaded, this blank one holds just the
    // unit, the placement and the defaults.
    MediationAdInfo ad = unit.loadedAd.value_or(MediationAdInfo{});
    ad.adUnitId = adUnitId;
    ad.placement = placement;
    std::optional<MediationErrorInfo> error;
    // Tested first, so a running video is the reported reason even if the unit has no ad either. A
    // refused show keeps the loaded ad for a later one.
    if (showing_) {
        error = MediationErrorInfo{MediationErrorInfo::AD_ALREADY_SHOWING, "Another ad is already showing"};
    } else if (!unit.loadedAd) {
        error = MediationErrorInfo{MediationErrorInfo::AD_NOT_READY, "Ad not ready"};
    }
    if (error) {
        Record("RewardedAdDisplayFailed", {{"adUnitId", adUnitId}, {"code", error->code}, {"message", error->message}});
        Deliver(onRewardedAdDisplayFailed, adUnitId, *error, ad);
        return;
    }
    // One load serves one show; the unit is not ready again until another load fills.
    unit.loadedAd.reset();
    showing_ = Showing{ad, Now()};
    EnsureDriver();
    Record("RewardedAdDisplayed", AdJson(ad));
    Deliver(onRewardedAdDisplayed, adUnitId, ad);
    // Revenue is paid at display, so a video that is closed early has been paid for too.
    Record("RewardedAdRevenuePaid", AdJson(ad));
    Deliver(onRewardedAdRevenuePaid, adUnitId, ad);
}

bool MediationSdk::CloseVideo() {
    std::lock_guard lock(mutex_);
    // With a start at 10.0 and closeButtonSeconds of 2.0, a call at 11.9 is refused, and one at
    // 12.0 closes the video without a reward.
    if (!showing_ || Now() - showing_->startedAt < behaviour_.closeButtonSeconds) return false;
    FinishVideo(false);
    return true;
}

// Needs showing_ to be set. The ad is copied first because reset() destroys it, and the reward
// goes out before the hidden event, so a subscriber to the latter already knows the outcome.
void MediationSdk::FinishVideo(bool rewarded) {
    MediationAdInfo ad = showing_->ad;
    showing_.reset();
    if (rewarded) {
        Record("RewardedAdReceivedReward", AdJson(ad));
        Deliver(onRewardedAdReceivedReward, ad.adUnitId, ad);
    }
    Record("RewardedAdHidden", AdJson(ad));
    Deliver(onRewardedAdHidden, ad.adUnitId, ad);
}

std::optional<MediationVideoView> MediationSdk::CurrentVideo() const {
    std::lock_guard lock(mutex_);
    if (!showing_) return std::nullopt;
    MediationVideoView view;
    view.adUnitId = showing_->ad.adUnitId;
    view.networkName = showing_->ad.networkName;
    view.durationSeconds = behaviour_.videoSeconds;
    // Capped because the length may have passed before Update ends the video; this keeps
    // progress() from exceeding 1.
    view.elapsedSeconds = std::min(Now() - showing_->startedAt, behaviour_.videoSeconds);
    view.closeButtonVisible = view.elapsedSeconds >= behaviour_.closeButtonSeconds;
    return view;
}

void MediationSdk::Update() {
    std::lock_guard lock(mutex_);
    // One reading serves all units and the video, so they are judged at the same moment.
    // FinishLoad changes units in place and adds none, which keeps the loop over the map valid.
    const double now = Now();
    for (auto& [adUnitId, unit] : units_) {
        if (unit.loading && now >= unit.loadDueAt) FinishLoad(adUnitId, unit);
    }
    // Running the full length is the one way to earn the reward; CloseVideo passes false.
    if (showing_ && now - showing_->startedAt >= behaviour_.videoSeconds) FinishVideo(true);
}

std::string MediationSdk::DebuggerState() const {
    std::lock_guard lock(mutex_);
    std::ostringstream text;
    text << "Mediation debugger: initialized=" << (initialized_ ? "true" : "false") << " sdkKey=" << RedactedKey(behaviour_.sdkKey)
         << " userId=" << userId_ << " hasUserConsent=" << (hasUserConsent_ ? "true" : "false")
         << " doNotSell=" << (doNotSell_ ? "true" : "false") << " fill=" << behaviour_.fillRate
         << " latency=" << behaviour_.latencySeconds << "s video=" << behaviour_.videoSeconds
         << "s ecpm=" << behaviour_.ecpm;
    for (const auto& [adUnitId, unit] : units_) {
        // A unit that holds an ad is listed as ready even while a reload is under way.
        text << "; unit " << adUnitId << ": "
             << (unit.loadedAd ? "ready (" + unit.loadedAd->networkName + ")" : unit.loading ? "loading" : "empty");
    }
    if (showing_) text << "; showing " << showing_->ad.adUnitId;
    return text.str();
}

void MediationSdk::ShowMediationDebugger() {
    std::string state = DebuggerState();
    Record("ShowMediationDebugger", {{"state", state}});
    engine::Log::Record(state);
}

void MediationSdk::Reset() {
    std::lock_guard lock(mutex_);
    behaviour_ = {};
    clock_ = nullptr;
    // The seed matches the member's initial one, so the draws after a Reset repeat those of a
    // fresh service.
    random_.seed(0x5eed);
    initialized_ = false;
    hasUserConsent_ = false;
    doNotSell_ = false;
    userId_.clear();
    adUnitIds_.clear();
    units_.clear();
    showing_.reset();
}

}  // namespace sdk
