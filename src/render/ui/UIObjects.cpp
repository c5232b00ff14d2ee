/*
 * Builds UI game objects that carry a RectTransform from the start: CreateUIObject returns that
 * component for the caller to place, while CreateCanvas adds a Canvas, sets its order and returns
 * it.
 */
#include "render/ui/UIObjects.h"

#include "engine/GameObject.h"

namespace uikit {

Canvas* CreateCanvas(std::string name, int sortOrder) {
    engine::GameObject* object = engine::GameObject::Create(std::move(name));
    object->AddComponent<RectTransform>();
    Canvas* canvas = object->AddComponent<Canvas>();
    canvas->sortOrder = sortOrder;
    return canvas;
}

RectTransform* CreateUIObject(std::string name, RectTransform* parent) {
    engine::GameObject* object = engine::GameObject::Create(std::move(name), parent ? parent->transform() : nullptr);
    return object->AddComponent<RectTransform>();
}

}  // namespace uikit
