#pragma once

#include <memory>

#include "engine/AudioClip.h"

// The two background loops, synthesised on first use and shared afterwards (clips
// are immutable, so every BackgroundSound may hold the same ones).
namespace MusicLoops {

std::shared_ptr<const engine::AudioClip> Menu();
std::shared_ptr<const engine::AudioClip> Gameplay();

}  // namespace MusicLoops
