/*
 * Takes the run from process start to the game scene through a chain of routines on one component.
 * Start prepares local services, texts and overlays, then StartServices awaits the service start
 * and subscribes to consent changes. An accepted consent, whether signalled or already in place,
 * leads through OnGDPR to WaitForReady and LoadGameplay, which ends by loading the game. Both
 * later waits have a time limit, while the wait for consent has none. Flags on the component keep
 * repeated signals from starting the load twice.
 */
#include "ads/Ads.h"
#include "ads/AdsManager.h"
#include "app/ServiceStartup.h"
#include "app/assets/AssetFolder.h"
#include "app/scenes/InitializationManager.h"
#include "app/scenes/Scenes.h"
#include "config/ApplicationValues.h"
#include "config/FirebaseHelper.h"
#include "config/FlexValues.h"
#include "config/FlexValuesKeys.h"
#include "consent/GDPR.h"
#include "engine/Component.h"
#include "engine/Connection.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "engine/Routine.h"
#include "engine/RoutineRunner.h"
#include "engine/Time.h"
#include "frame/Dispatcher.h"
#include "frame/EngineEventsHelper.h"
#include "modes/GameModeClassic.h"
#include "modes/UserProgress.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "storage/DataStorage.h"
#include "ui/GameSceneManager.h"
#include "ui/screens/ConsentFormOverlay.h"
#include "ui/screens/SponsoredVideoOverlay.h"
#include "ui/screens/UIConsentPopup.h"
#include "ui/text/LocaleAsset.h"

namespace app {

namespace {

constexpr int kOverlaySortOrder = 100;
constexpr double kAppReadyDelaySeconds = 5.0;
// The analytics SDK that never comes up must not keep the player out for ever.
constexpr double kSdkReadyWaitSeconds = 5.0;
constexpr const char* kFtuePassedKey = "GameplayManager.FTUE_PASSED";

// The screens that outlive the loading scene and draw over every scene: the consent
// popup and the mediation stand-in's video and consent form. Built once per run.
UIConsentPopup* BuildPersistentOverlays() {
    // While this handle still yields a popup, later calls return it instead of building a second
    // canvas.
    static engine::Handle<UIConsentPopup> popup;
    if (popup) return popup.get();
    uikit::Canvas* canvas = uikit::CreateCanvas("Overlays", kOverlaySortOrder);
    // The popup, the consent form and the video overlay all hang below this canvas, so keeping its
    // object carries the three of them across scene loads.
    engine::DontDestroyOnLoad(canvas->gameObject());
    uikit::RectTransform* safeArea = uikit::CreateUIObject("SafeArea", canvas->GetComponent<uikit::RectTransform>());
    safeArea->Stretch();
    safeArea->gameObject()->AddComponent<uikit::SafeArea>();
    popup = BuildConsentPopup(safeArea);
    BuildConsentFormOverlay(safeArea);
    BuildSponsoredVideoOverlay(safeArea);
    return popup.get();
}

engine::Routine SendAppReadyLater() {
    co_await engine::RealSeconds{kAppReadyDelaySeconds};
    Zentro::Dispatcher::SendSignal(Zentro::Ads::AdsManager::SIGNAL_APP_READY);
}

// The loading scene's controller: brings the services up, waits for an accepted
// consent and the analytics SDK, gives the remote values a moment, then opens the game
// scene. A consent that is not accepted keeps the player here with the popup.
class AppLoader final : public engine::Component {
protected:
    void Start() override {
        ServiceStartup::StartLocalServices(AssetFolder());
        Zentro::Ads::Ads::internetAvailable = &Zentro::ApplicationValues::internetAvailable;
        ServiceStartup::ConfigureMediation();
        // The static makes the install run once per process, and it comes before the overlays are
        // built so that their texts can resolve.
        static const bool textsInstalled = InstallEnglishLocale(AssetFolder());
        (void)textsInstalled;
        StartRoutine(StartServices(BuildPersistentOverlays()));
    }

private:
    engine::Routine StartServices(UIConsentPopup* popup) {
        engine::Log::Record("### Firebase helper is ready: " +
                            std::string(Zentro::FirebaseHelper::isReady() ? "true" : "false"));
        co_await InitializationManager::Init(popup);
        // The callbacks hold a handle rather than a bare pointer: the queued call may run after
        // the loader is gone, so the handle is resolved again on the main thread.
        engine::Handle<AppLoader> self(this);
        consentChanged_ = Zentro::GDPR::onConsentStateChanged.Connect([self](Zentro::GDPR::State state) {
            Zentro::EngineEventsHelper::CallOnMainThread([self, state] {
                if (AppLoader* loader = self.get()) loader->OnGDPR(state);
            });
        });
        Zentro::Ads::AdsManager::Init();
        ServiceStartup::StartRemoteValues();
        // A consent accepted during Init came before the subscription above, so the current state
        // is checked by hand. If the signal arrives as well, gotGDPR_ absorbs the second call.
        if (Zentro::GDPR::state() == Zentro::GDPR::State::Accepted) OnGDPR(Zentro::GDPR::State::Accepted);
    }

    void OnGDPR(Zentro::GDPR::State state) {
        // Any other state is ignored and leaves the subscription in place, so a later acceptance
        // still gets through.
        if (state != Zentro::GDPR::State::Accepted || gotGDPR_) return;
        engine::Log::Record(std::string("### GDPR state changed to ") + Zentro::ToString(state));
        gotGDPR_ = true;
        if (!waitForReady_.IsRunning()) waitForReady_ = StartRoutine(WaitForReady());
    }

    engine::Routine WaitForReady() {
        if (startedToLoadGameplay_) co_return;
        if (Zentro::DataStorage::HasKey(kFtuePassedKey)) {
            Zentro::DataStorage::SetInt(kFtuePassedKey, 1, false);
            Zentro::DataStorage::Save();
        }
        // The clock starts at acceptance, not at launch. With consent already given and an SDK
        // that never gets ready, Init has spent five seconds and this adds five more, about ten in
        // total.
        const double start = engine::Time::realtimeSinceStartup();
        co_await engine::WaitUntil{[start] {
            return Zentro::FirebaseHelper::isReady() || engine::Time::realtimeSinceStartup() - start >= kSdkReadyWaitSeconds;
        }};
        if (!Zentro::FirebaseHelper::isReady()) engine::Log::Warning("the analytics SDK is not ready; loading the game without it");
        co_await LoadGameplay();
    }

    engine::Routine LoadGameplay() {
        if (startedToLoadGameplay_) co_return;
        // Set before the first suspension, so another routine entering during the waits below
        // returns at once.
        startedToLoadGameplay_ = true;
        engine::Log::Record("### Starting to load gameplay");
        // Started through EngineEventsHelper, not on this component, because the five-second delay
        // can outlast the loading scene.
        Zentro::EngineEventsHelper::StartRoutine(SendAppReadyLater());
        GameModeClassic::ClearProgressCache();
        UserProgress::Init();

        const double start = engine::Time::realtimeSinceStartup();
        const double wait = ServiceStartup::RemoteWaitSeconds();
        // Ends on whichever comes first, the values or the time limit; a limit of 0 passes at the
        // first check and the game starts on defaults.
        co_await engine::WaitUntil{[start, wait] {
            return ServiceStartup::remoteValuesLoaded() || engine::Time::realtimeSinceStartup() - start >= wait;
        }};
        engine::Log::Record(std::string(ServiceStartup::remoteValuesLoaded() ? "remote values activated"
                                                                              : "remote values not ready, using defaults") +
                            ": game_mode=" + std::to_string(Zentro::FlexValues::GetLong(Zentro::FlexValuesKeys::GAME_MODE, 0)));
        GameSceneManager::LoadGame();
    }

    bool startedToLoadGameplay_ = false;
    bool gotGDPR_ = false;
    engine::RoutineHandle waitForReady_;
    engine::ScopedConnection consentChanged_;
};

}  // namespace

// One object with the loader is enough: its Start builds the overlays and begins the sequence.
void BuildLoadingScene() { engine::GameObject::Create("AppLoader")->AddComponent<AppLoader>(); }

}  // namespace app
