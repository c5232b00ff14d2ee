#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/math/Color.h"
#include "render/ui/Image.h"
#include "render/ui/RectTransform.h"

// The colours of one chest picture; a chest screen keeps a few and swaps them.
struct ChestLook {
    engine::Color body;
    engine::Color bodyShade;
    engine::Color lid;
    engine::Color band;
    engine::Color lock;
    engine::Color keyhole;
};

// A treasure chest drawn from rounded rectangles and discs: a body with a shaded
// base, a domed lid, two metal bands and a lock plate with a keyhole. The parts are
// children of the picture's rectangle, laid out in fractions of it, so scaling or
// punching the picture moves the whole chest.
class ChestPicture : public engine::Component {
public:
    // At least two, so a newly opened chest can always show a different one.
    static std::vector<ChestLook> DefaultLooks();

    // Builds the parts under `rect` (which gets this component) showing `look`.
    static ChestPicture* Create(uikit::RectTransform* rect, const ChestLook& look);

    void SetLook(const ChestLook& look);
    const ChestLook& look() const { return look_; }

private:
    struct Part {
        engine::Handle<uikit::Image> image;
        engine::Color ChestLook::*colour;
    };

    void AddPart(const char* name, engine::Vector2 min, engine::Vector2 max, float corner,
                 render::SpriteShape shape, engine::Color ChestLook::*colour);

    std::vector<Part> parts_;
    ChestLook look_{};
};
