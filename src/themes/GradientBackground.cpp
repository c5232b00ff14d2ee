/*
 * Keeps a gradient image for each component, hands it to the render system on enable, and
 * publishes its texture in the static backgroundSprite, where the latest UpdateColors call of any
 * instance wins.
 */
#include "themes/GradientBackground.h"

#include "render/scene/RenderSystem.h"

render::TexturePtr GradientBackground::backgroundSprite;

void GradientBackground::Awake() {
    img = std::make_unique<render::GradientBackground>(bottomColor, topColor);
    backgroundTexture = img->texture();
    UpdateColors();
}

void GradientBackground::OnEnable() {
    if (render::RenderSystem* system = render::RenderSystem::Current(); system && img) system->SetBackground(img.get());
}

void GradientBackground::OnDisable() {
    render::RenderSystem* system = render::RenderSystem::Current();
    // The slot is cleared only while it still holds this image, so a background that another
    // component has set since then stays.
    if (system && img && system->background() == img.get()) system->SetBackground(nullptr);
}

void GradientBackground::OnDestroy() { OnDisable(); }

void GradientBackground::UpdateColors() {
    if (!img) return;
    img->SetColors(bottomColor, topColor);
    backgroundSprite = img->texture();
}
