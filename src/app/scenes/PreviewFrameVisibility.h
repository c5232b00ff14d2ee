#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"
#include "engine/Transform.h"

namespace app {

// The preview's frame hangs beside the preview (it must not turn with it), yet it is
// part of the preview: it shows exactly while the preview frame is active, so the
// menus and the lost-game screens show no empty ring.
class PreviewFrameVisibility final : public engine::Component {
public:
    engine::Handle<engine::Transform> preview;
    engine::Handle<engine::GameObject> frame;

protected:
    void LateUpdate() override {
        engine::Transform* shown = preview.get();
        engine::GameObject* ring = frame.get();
        if (!shown || !ring) return;
        const bool active = shown->gameObject()->activeSelf();
        if (ring->activeSelf() != active) ring->SetActive(active);
    }
};

}  // namespace app
