#pragma once

#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/GameObject.h"
#include "engine/math/Color.h"
#include "render/GradientBackground.h"
#include "render/Material.h"
#include "render/Texture.h"

// The play field's background: a two-pixel texture, bottom and top, that the
// drawing layer stretches over the view as a vertical gradient.
class GradientBackground : public engine::Component {
public:
    // Scene references kept for the scene's wiring; no behaviour reads them.
    engine::Handle<engine::GameObject> gradientPlane;
    render::MaterialPtr material;
    engine::Handle<engine::GameObject> cameraMain;

    engine::Color topColor{0, 0, 1, 1};
    engine::Color bottomColor = engine::Color::white();
    int gradientLayer = 7;
    // What the drawing layer shows; made at creation.
    std::unique_ptr<render::GradientBackground> img;
    render::TexturePtr backgroundTexture;

    // The current gradient, also the daily challenge screen's background.
    static render::TexturePtr backgroundSprite;

    void UpdateColors();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
