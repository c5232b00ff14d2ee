#pragma once

#include <vector>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "render/ui/Graphic.h"

// Colours an interface graphic with the active theme's palette.
class PaletteHelper : public engine::Component {
public:
    enum class ColorTypes { Main = 0, Button = 1 };

    static constexpr float FADE_TIME = 0.001f;

    static std::vector<PaletteHelper*> helpers;

    ColorTypes colorTypes = ColorTypes::Main;
    float alpha = 1.0f;
    // Looked up on the same object when unset.
    engine::Handle<uikit::Graphic> graphic;

    void ApplyPalette();
    static void ApplyAllPalettes();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;
};
