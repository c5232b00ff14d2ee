#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "sdk/MediationTypes.h"

namespace sdk {

// How the stand-in behaves: the share of loads that fill, how long a load takes, how
// long a video runs and when its close button appears, and the eCPM (USD per
// thousand impressions) the paid revenues are drawn around.
struct MediationSdkBehaviour {
    double fillRate = 1.0;
    double latencySeconds = 1.0;
    double videoSeconds = 5.0;
    double closeButtonSeconds = 2.0;
    double ecpm = 12.0;
    std::string sdkKey;
};

// The ad-mediation service as the game's adapter sees it: initialise, flags, load,
// readiness, show and its events. A shown video is a full-screen overlay that the UI
// draws from CurrentVideo(); the close button there calls CloseVideo().
//
// Timed work (a load's latency, a video's length) runs on its own clock, the engine's
// real-time clock by default, advanced by Update() once a frame (a driver object in
// the running engine does it). Events are delivered through the engine's main-thread queue, in the order
// the real service sends them: displayed, revenue paid, [reward], hidden. Every call
// and event is appended to the event log (sdk "mediation").
class MediationSdk {
public:
    using Clock = std::function<double()>;
    using AdEvent = engine::AtomicEvent<void(const std::string& adUnitId, const MediationAdInfo&)>;
    using ErrorEvent = engine::AtomicEvent<void(const std::string& adUnitId, const MediationErrorInfo&)>;
    using AdErrorEvent =
        engine::AtomicEvent<void(const std::string& adUnitId, const MediationErrorInfo&, const MediationAdInfo&)>;

    static constexpr const char* LOG_NAME = "mediation";

    static MediationSdk& Instance();

    engine::AtomicEvent<void()> onSdkInitialized;
    AdEvent onRewardedAdLoaded;
    ErrorEvent onRewardedAdLoadFailed;
    AdEvent onRewardedAdDisplayed;
    AdErrorEvent onRewardedAdDisplayFailed;
    AdEvent onRewardedAdHidden;
    AdEvent onRewardedAdRevenuePaid;
    AdEvent onRewardedAdReceivedReward;

    void SetBehaviour(MediationSdkBehaviour behaviour);
    MediationSdkBehaviour behaviour() const;
    // Seconds, monotonic; empty restores the real clock.
    void SetClock(Clock clock);
    void SetRandomSeed(uint32_t seed);

    void InitializeSdk(const std::vector<std::string>& adUnitIds);
    bool IsInitialized() const;
    void SetUserId(const std::string& userId);
    void SetHasUserConsent(bool consent);
    void SetDoNotSell(bool doNotSell);
    bool HasUserConsent() const;
    bool IsDoNotSell() const;

    void LoadRewardedAd(const std::string& adUnitId);
    bool IsRewardedAdReady(const std::string& adUnitId) const;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement);
    // The viewer's close button; refused (false) before it is shown.
    bool CloseVideo();
    std::optional<MediationVideoView> CurrentVideo() const;
    void ShowMediationDebugger();
    // The debugger's text: initialisation, flags, behaviour, each unit's state.
    std::string DebuggerState() const;

    // Runs the timed work that is due on the SDK's clock.
    void Update();

    // An uninitialised service with no ads and the default behaviour and clock; the
    // subscribers stay, each owned by its subscriber (tests).
    void Reset();

private:
    struct UnitState {
        bool loading = false;
        double loadDueAt = 0;
        std::optional<MediationAdInfo> loadedAd;
    };
    struct Showing {
        MediationAdInfo ad;
        double startedAt = 0;
    };

    double Now() const;
    void EnsureDriver();
    void FinishLoad(const std::string& adUnitId, UnitState& unit);
    MediationAdInfo DrawAd(const std::string& adUnitId);
    void FinishVideo(bool rewarded);
    template <class Event, class... Args>
    void Deliver(Event& event, Args... args);

    mutable std::recursive_mutex mutex_;
    MediationSdkBehaviour behaviour_;
    Clock clock_;
    std::mt19937 random_{0x5eed};
    bool initialized_ = false;
    bool hasUserConsent_ = false;
    bool doNotSell_ = false;
    std::string userId_;
    std::vector<std::string> adUnitIds_;
    std::map<std::string, UnitState> units_;
    std::optional<Showing> showing_;
};

}  // namespace sdk
