/*
 * Gives bricks ready-made materials, either by colour index in SetColor or, with
 * useRandomMaterial, in rotation from Start; the flag decides which of the two acts.
 */
#include "themes/ShapePackRounded.h"

#include <algorithm>

#include "gameplay/Shape.h"
#include "themes/ThemeManager.h"

int ShapePackRounded::rndLast = 0;

void ShapePackRounded::SetColor(int colorIndex) {
    if (useRandomMaterial) return;
    if (colorIndex == -1) {
        // The longer list sets the range, so the pick may pass the end of materials and is wrapped
        // below: with three materials, 4 becomes 1.
        const int range = static_cast<int>(std::max(materials.size(), materialsRounded.size()));
        colorIndex = ThemeManager::random().Next(0, range);
    }
    if (!materials.empty() && colorIndex >= static_cast<int>(materials.size())) {
        colorIndex %= static_cast<int>(materials.size());
    }
    if (colorIndex < 0 || colorIndex >= static_cast<int>(materials.size())) return;
    if (Shape* s = shapeDefault.get()) s->SetSharedMaterial(materials[static_cast<size_t>(colorIndex)]);
}

void ShapePackRounded::Start() {
    if (!useRandomMaterial || materials.empty()) return;
    // The counter is shared by all packs of this kind and moves before use: from 0, three
    // materials come as 1, 2, 0.
    rndLast = (rndLast + 1) % static_cast<int>(materials.size());
    if (Shape* s = shapeDefault.get()) s->SetSharedMaterial(materials[static_cast<size_t>(rndLast)]);
}
