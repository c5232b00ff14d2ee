#pragma once

#include "engine/AudioSystem.h"
#include "engine/EngineSystem.h"

namespace app {

// Advances the audio sources once a frame when there is no device to do it.
class AudioFrameSystem final : public engine::EngineSystem {
public:
    void OnTweens(float, float unscaledDeltaTime) override { engine::AudioSystem::Instance().Update(unscaledDeltaTime); }
};

}  // namespace app
