#include "render/ui/UIGroup.h"

#include <algorithm>
#include <vector>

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

// Every group from construction to destruction.
std::vector<UIGroup*>& Registry() {
    static std::vector<UIGroup*> groups;
    return groups;
}

bool IsAtOrUnder(const engine::GameObject& object, const engine::GameObject& holder) {
    for (const engine::Transform* t = object.transform(); t; t = t->parent())
        if (t->gameObject() == &holder) return true;
    return false;
}

}  // namespace

UIGroup::UIGroup() { Registry().push_back(this); }
UIGroup::~UIGroup() { std::erase(Registry(), this); }

float UIGroup::EffectiveAlpha(const engine::GameObject* object) {
    float alpha = 1.0f;
    ForEachGroup(object, [&](const UIGroup& g) { alpha *= std::clamp(g.alpha, 0.0f, 1.0f); });
    return alpha;
}

// Every active button asks each frame, and only the few groups that switch interaction
// off can answer no: those are looked for above the object, instead of every
// component of every object above it being looked through.
bool UIGroup::AllowsInteraction(const engine::GameObject* object) {
    if (!object) return true;
    for (const UIGroup* group : Registry()) {
        if (group->interactable || !group->alive() || !group->enabled()) continue;
        const engine::GameObject* holder = group->gameObject();
        if (holder && IsAtOrUnder(*object, *holder)) return false;
    }
    return true;
}

void UIGroup::CollectPointerPassers(std::vector<const engine::GameObject*>& into) {
    into.clear();
    for (const UIGroup* group : Registry()) {
        if (group->blocksRaycasts || !group->alive() || !group->enabled()) continue;
        if (const engine::GameObject* holder = group->gameObject()) into.push_back(holder);
    }
}

bool UIGroup::AllowsRaycasts(const engine::GameObject* object) {
    bool allowed = true;
    ForEachGroup(object, [&](const UIGroup& g) { allowed = allowed && g.blocksRaycasts; });
    return allowed;
}

}  // namespace uikit
