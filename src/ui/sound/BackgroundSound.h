#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/AudioSystem.h"
#include "engine/Component.h"
#include "tween/Tween.h"
#include "ui/sound/ClipJob.h"

// The background music: a menu loop and a gameplay loop on one source, with the
// player's on/off switch. The clips do not loop on the source: every frame a stopped
// source is given the clip of the wanted mode, so a change of mode takes effect when
// the current clip ends (or at once after the fade-out to the menu). A loop still in
// the making is picked up on the first frame after it is ready; until then its mode is
// silent.
class BackgroundSound : public engine::Component {
public:
    static constexpr const char* SOUND_ON = "BackgroundSound.SOUND_ON";
    static constexpr float FADE_DURATION = 0.5f;

    static BackgroundSound* instance;
    static bool isGameplay;
    static bool isOn;

    // Without clips the synthesised loops are used; the source plays on `system`
    // (AudioSystem::Instance() when none is given).
    BackgroundSound(std::shared_ptr<const engine::AudioClip> menu = nullptr,
                    std::shared_ptr<const engine::AudioClip> gameplay = nullptr,
                    engine::AudioSystem* system = nullptr);
    BackgroundSound(music::PendingClip menu, music::PendingClip gameplay, engine::AudioSystem* system = nullptr);

    static bool IsOn() { return isOn; }
    // Stored device-specifically; works without an instance too.
    static void SetIsOn(bool value);
    static void SetGameplayMode(bool newMode);

    std::unique_ptr<engine::AudioSource> soundSource;
    // None while the loop is still being made.
    std::shared_ptr<const engine::AudioClip> menuLoop;
    std::shared_ptr<const engine::AudioClip> gameplayLoop;

    bool isFading() const { return fade_.IsActive(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void TakeReadyLoops();
    void StartWantedClip();
    void FadeOutToMenu();
    void StopFade();

    music::PendingClip pendingMenu_;
    music::PendingClip pendingGameplay_;
    engine::AudioSystem* system_;
    tween::Tween fade_;
};

// The scene's music object, made once and kept across scene loads (the music goes
// on when the game scene reloads); later calls return the same instance.
BackgroundSound* CreateBackgroundSound();
