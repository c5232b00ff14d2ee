/*
 * Plays the menu or gameplay loop on a single audio source and keeps the player's on/off choice in
 * storage. Awake reads that choice and asks for the loops not handed in; Update then collects
 * loops as they become ready and restarts the source whenever it is silent while music is on. The
 * mode and the switch are static, so both can be set before an instance exists and are honoured
 * once one runs. A change of mode merely alters which clip is started next, except that leaving
 * gameplay fades the current one out.
 */
#include "ui/sound/BackgroundSound.h"

#include <chrono>
#include <string>

#include "engine/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Log.h"
#include "storage/DataStorage.h"
#include "tween/Tweens.h"
#include "ui/sound/MusicLoops.h"

BackgroundSound* BackgroundSound::instance = nullptr;
bool BackgroundSound::isGameplay = false;
bool BackgroundSound::isOn = true;

BackgroundSound::BackgroundSound(std::shared_ptr<const engine::AudioClip> menu,
                                 std::shared_ptr<const engine::AudioClip> gameplay, engine::AudioSystem* system)
    : menuLoop(std::move(menu)),
      gameplayLoop(std::move(gameplay)),
      system_(system ? system : &engine::AudioSystem::Instance()) {}

BackgroundSound::BackgroundSound(music::PendingClip menu, music::PendingClip gameplay, engine::AudioSystem* system)
    : pendingMenu_(std::move(menu)),
      pendingGameplay_(std::move(gameplay)),
      system_(system ? system : &engine::AudioSystem::Instance()) {}

void BackgroundSound::Awake() {
    isOn = Zentro::DataStorage::GetInt(SOUND_ON, true, 1) == 1;
    instance = this;
    // A loop given to the constructor, finished or pending, is kept. The shared loops are
    // requested only for a gap, and the first such request starts the rendering of both.
    if (!menuLoop && !pendingMenu_.valid()) pendingMenu_ = MusicLoops::PendingMenu();
    if (!gameplayLoop && !pendingGameplay_.valid()) pendingGameplay_ = MusicLoops::PendingGameplay();
    TakeReadyLoops();
    soundSource = std::make_unique<engine::AudioSource>(*system_);
    soundSource->SetClip(menuLoop);
    soundSource->SetVolume(1.0f);
}

void BackgroundSound::Update() {
    TakeReadyLoops();
    if (isOn && !soundSource->isPlaying()) StartWantedClip();
}

namespace {

void TakeIfReady(music::PendingClip& pending, std::shared_ptr<const engine::AudioClip>& loop, const char* name) {
    // A wait of zero seconds only polls, so the frame is never held up by a loop still being
    // rendered.
    if (!pending.valid() || pending.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    loop = pending.get();
    // Dropping the future makes it invalid, so later frames return early and a failed loop is
    // reported once instead of every frame.
    pending = {};
    if (!loop) engine::Log::Warning(std::string("BackgroundSound: the ") + name + " could not be made; it stays silent");
}

}  // namespace

void BackgroundSound::TakeReadyLoops() {
    TakeIfReady(pendingMenu_, menuLoop, "menu loop");
    TakeIfReady(pendingGameplay_, gameplayLoop, "gameplay loop");
}

void BackgroundSound::OnDestroy() {
    fade_.Kill();
    if (soundSource) soundSource->Stop();
    // Another instance may have registered itself in the meantime, and its pointer must survive
    // the end of this one.
    if (instance == this) instance = nullptr;
}

void BackgroundSound::StartWantedClip() {
    const auto& wanted = isGameplay ? gameplayLoop : menuLoop;
    // A loop not yet made leaves the source stopped, so Update comes back here on the next frame
    // and tries again.
    if (!wanted) return;
    soundSource->SetClip(wanted);
    soundSource->Play();
}

void BackgroundSound::SetIsOn(bool value) {
    isOn = value;
    if (instance) {
        // The flag is already false here, so Update does not start the source again after this
        // stop.
        if (!value) instance->soundSource->Stop();
        else if (!instance->soundSource->isPlaying()) instance->StartWantedClip();
    }
    Zentro::DataStorage::SetInt(SOUND_ON, value ? 1 : 0, true);
}

// A fade still running is ended first, so two never drive the volume together. The mode is
// assigned last because the test for leaving gameplay needs the old value: going from true to
// false fades, while false to true lets the menu clip play out.
void BackgroundSound::SetGameplayMode(bool newMode) {
    if (instance) {
        instance->StopFade();
        if (isGameplay && !newMode) instance->FadeOutToMenu();
    }
    isGameplay = newMode;
}

void BackgroundSound::StopFade() {
    if (fade_.IsActive()) fade_.Kill(true);
}

// Stopping at the end of the fade hands the source back to Update, which starts the
// menu loop on the next frame at full volume.
void BackgroundSound::FadeOutToMenu() {
    engine::Handle<BackgroundSound> self(this);
    // The volume functions below use self without a test; this check tells the tween whether the
    // component still exists.
    tween::Target target{this, [self] { return self.get() != nullptr; }};
    fade_ = tween::To<float>([self] { return self->soundSource->volume(); },
                             [self](float volume) { self->soundSource->SetVolume(volume); }, 0.0f, FADE_DURATION,
                             std::move(target))
                .OnComplete([self] {
                    if (!self) return;
                    self->soundSource->Stop();
                    // The same source plays the next clip, which would otherwise start at the
                    // faded volume of 0.
                    self->soundSource->SetVolume(1.0f);
                });
}

BackgroundSound* CreateBackgroundSound() {
    if (BackgroundSound::instance) return BackgroundSound::instance;
    auto* object = engine::GameObject::Create("BackgroundSound");
    engine::DontDestroyOnLoad(object);
    return object->AddComponent<BackgroundSound>();
}
