#pragma once

#include "render/ui/Graphic.h"
#include "render/ui/Icons.h"

namespace uikit {

// A vector icon filling the largest centred square of its rect.
class IconImage final : public Graphic {
public:
    Icon icon = Icon::Play;

    IconImage() { raycastTarget = false; }
    void Draw(const DrawContext& context) const override {
        Icons::Add(context.list, icon, context.screen(), DrawColor(context.groupAlpha));
    }
};

}  // namespace uikit
