#pragma once

#include <vector>

#include "render/Material.h"
#include "themes/ShapePack.h"

// A theme whose bricks take ready-made materials; with useRandomMaterial each new
// instance takes the next material in turn and ignores the figure's colour.
class ShapePackRounded : public ShapePack {
public:
    static int rndLast;

    std::vector<render::MaterialPtr> materials;
    std::vector<render::MaterialPtr> materialsRounded;
    bool useRandomMaterial = false;

    int colorsMax() const override { return static_cast<int>(materials.size()); }
    void SetColor(int colorIndex) override;

protected:
    void Start() override;
};
