#pragma once

#include "engine/Event.h"
#include "render/ui/Selectable.h"

namespace uikit {

// Clicks when a press that began on it is released over it while interactable.
class Button final : public Selectable {
public:
    engine::Event<void()> onClick;

    void OnPointerClick(const PointerEventData&) override {
        if (IsInteractable()) onClick();
    }
};

}  // namespace uikit
