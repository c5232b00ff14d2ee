#include "render/ui/UIGroup.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"

namespace uikit {
namespace {

template <class F>
void ForEachGroup(const engine::GameObject* object, F&& visit) {
    for (engine::Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        for (UIGroup* group : t->gameObject()->GetComponents<UIGroup>()) {
            if (group->enabled()) visit(*group);
        }
    }
}

}  // namespace

float UIGroup::EffectiveAlpha(const engine::GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const UIGroup& g) { alpha *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return alpha;
}

bool UIGroup::AllowsInteraction(const engine::GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const UIGroup& g) { allowed = allowed && g.interactable; });
    return allowed;
}

bool UIGroup::AllowsRaycasts(const engine::GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const UIGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

}  // namespace uikit
