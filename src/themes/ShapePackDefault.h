#pragma once

#include <map>
#include <tuple>
#include <vector>

#include "engine/math/Color.h"
#include "render/Material.h"
#include "themes/ShapePack.h"
#include "tween/Tween.h"

// A theme whose bricks take their colour from a list; every brick of one colour,
// in any theme, shares one material.
class ShapePackDefault : public ShapePack {
public:
    struct ColorOrder {
        bool operator()(const engine::Color& a, const engine::Color& b) const {
            return std::tie(a.r, a.g, a.b, a.a) < std::tie(b.r, b.g, b.b, b.a);
        }
    };
    using MaterialMap = std::map<engine::Color, render::MaterialPtr, ColorOrder>;

    static constexpr float BLINK_TIME = 0.2f;

    // Shared by all instances of all packs of this kind.
    static MaterialMap sharedMaterials;

    std::vector<engine::Color> colors;
    engine::Color colorDefault = engine::Color::white();
    render::MaterialPtr blinkMaterial;
    engine::Color color = engine::Color::white();
    int colorIndex = -1;

    // The one material of that colour, made like `like` (lit, queue) when it is new.
    static render::MaterialPtr SharedMaterial(const engine::Color& wanted, const render::MaterialPtr& like = nullptr);

    int colorsMax() const override { return static_cast<int>(colors.size()); }
    void SetColor(int colorIdx) override;
    void Blink() override;

protected:
    void OnDestroy() override;

private:
    tween::TweenRef blinkTween_;
};
