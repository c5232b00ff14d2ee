/*
 * Tints interface graphics with the active pack's colours. Each component is in the static helpers
 * list from Awake to OnDestroy and repaints itself on enable, while ApplyAllPalettes repaints the
 * whole list, as ShapePack::Equip does.
 */
#include "themes/PaletteHelper.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "render/ui/UITweens.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"

std::vector<PaletteHelper*> PaletteHelper::helpers;

void PaletteHelper::Awake() { helpers.push_back(this); }

void PaletteHelper::OnDestroy() { helpers.erase(std::remove(helpers.begin(), helpers.end(), this), helpers.end()); }

void PaletteHelper::OnEnable() { ApplyPalette(); }

void PaletteHelper::ApplyPalette() {
    if (!graphic) graphic = GetComponent<uikit::Graphic>();
    uikit::Graphic* target = graphic.get();
    if (!target) return;
    const ShapePack* pack = ThemeManager::GetActivePack();
    if (!pack) return;
    engine::Color c = colorTypes == ColorTypes::Button ? pack->colorButton() : pack->colorInterface();
    // The present opacity is kept here, and the fade below then takes it to alpha.
    c.a = target->color.a;
    target->color = c;
    uikit::DOFade(target, alpha, FADE_TIME);
}

void PaletteHelper::ApplyAllPalettes() {
    // A copy: repainting may create or destroy palette users.
    const std::vector<PaletteHelper*> current = helpers;
    for (PaletteHelper* helper : current) {
        // The copy can still hold a helper destroyed earlier in this loop, so the live list is
        // asked before the pointer is followed.
        if (std::find(helpers.begin(), helpers.end(), helper) == helpers.end()) continue;
        if (helper->alive() && helper->gameObject()) helper->ApplyPalette();
    }
}
