#pragma once

#include "engine/EngineSystem.h"
#include "tween/TweenManager.h"

namespace tween {

// Puts a manager into the engine's frame loop at the tweens' place (after Update
// and the routines, before LateUpdate): engine.AddSystem(system).
class TweenSystem final : public engine::EngineSystem {
public:
    explicit TweenSystem(TweenManager& manager = TweenManager::Default()) : manager_(manager) {}

    void OnTweens(float scaledDeltaTime, float unscaledDeltaTime) override {
        manager_.Update(scaledDeltaTime, unscaledDeltaTime);
    }

private:
    TweenManager& manager_;
};

}  // namespace tween
