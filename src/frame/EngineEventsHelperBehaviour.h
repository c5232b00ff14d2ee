#pragma once

#include "engine/Component.h"
#include "frame/EngineEventsHelper.h"

namespace Zentro {

// The hub's component: turns the engine's hooks into runs of the static listener
// lists. Only the component that is the hub's instance forwards anything, so a stray
// second copy cannot double every listener.
class EngineEventsHelper::EngineEventsHelperBehaviour final : public engine::Component {
protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    bool IsHub() const { return EngineEventsHelper::instance() == this; }
};

}  // namespace Zentro
