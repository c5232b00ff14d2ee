#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

namespace uikit {

// Controls a whole subtree: alpha multiplies every descendant's colour, interactable
// switches its selectables, blocksRaycasts lets the pointer through when off. Nested
// groups multiply their alphas and either one can switch the subtree off.
class UIGroup final : public engine::Component {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;

    UIGroup();
    ~UIGroup() override;

    // Shown and usable, or invisible and transparent to the pointer, in one call.
    void SetShown(bool shown) {
        alpha = shown ? 1.0f : 0.0f;
        interactable = shown;
        blocksRaycasts = shown;
    }

    // The effects of every enabled group on the object and above it.
    static float EffectiveAlpha(const engine::GameObject* object);
    static bool AllowsInteraction(const engine::GameObject* object);
    static bool AllowsRaycasts(const engine::GameObject* object);
    // The objects that hold an enabled group letting the pointer through (each may
    // appear more than once): a hit test skips their subtrees.
    static void CollectPointerPassers(std::vector<const engine::GameObject*>& into);
};

}  // namespace uikit
