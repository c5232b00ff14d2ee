#pragma once

#include <memory>

#include "engine/AudioClip.h"
#include "ui/sound/ClipJob.h"
#include "ui/sound/MusicSynth.h"

// The two background loops, made once per run on worker threads and shared
// afterwards (clips are immutable, so every BackgroundSound may hold the same ones).
namespace MusicLoops {

music::Score MenuScore();
music::Score GameplayScore();

// Starts making both loops unless that has begun; the earlier it is called, the
// sooner the music can start.
void Prepare();

// Call Prepare when needed and return at once.
music::PendingClip PendingMenu();
music::PendingClip PendingGameplay();

// Wait until the loop is made.
std::shared_ptr<const engine::AudioClip> Menu();
std::shared_ptr<const engine::AudioClip> Gameplay();

}  // namespace MusicLoops
