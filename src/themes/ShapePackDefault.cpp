/*
 * Paints a brick from a colour list, blinks it, and reports to the gameplay manager when a visual
 * in use is destroyed. SetColor resolves an index to a colour and takes that colour's material
 * from the static map, so equal colours share one material. Blink swaps in a separate material
 * whose colour can be animated, and SetColor replaces it again. The colour and index left by
 * SetColor are what Blink returns to and what OnDestroy reports.
 */
#include "themes/ShapePackDefault.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "gameplay/GameplayManager.h"
#include "gameplay/Shape.h"
#include "tween/Tweens.h"

ShapePackDefault::MaterialMap ShapePackDefault::sharedMaterials;

void ShapePackDefault::SetColor(int colorIdx) {
    // Indices past the end wrap round: 7 in a list of five becomes 2. Negative ones pass unchanged
    // and select the neutral colour below.
    if (!colors.empty() && colorIdx >= static_cast<int>(colors.size())) colorIdx %= static_cast<int>(colors.size());
    colorIndex = colorIdx;
    // An index past an empty list has no colour to take: the neutral one stands in.
    color = colorIdx < 0 || colors.empty() ? colorDefault : colors[static_cast<size_t>(colorIdx)];
    if (Shape* s = shapeDefault.get()) {
        // The running blink animates a material that the shape is about to give up, so it is
        // stopped first.
        blinkTween_.Kill();
        s->SetSharedMaterial(SharedMaterial(color, s->sharedMaterial()));
    }
}

// The map is keyed by colour alone. `like` counts only for the first request of a colour; later
// callers get that same material even if theirs differs in lighting, texture or queue.
render::MaterialPtr ShapePackDefault::SharedMaterial(const engine::Color& wanted, const render::MaterialPtr& like) {
    auto found = sharedMaterials.find(wanted);
    if (found != sharedMaterials.end()) return found->second;
    render::MaterialDef def;
    if (like) {
        def.lit = like->lit();
        def.transparent = like->transparent();
        def.texture = like->texture();
        def.renderQueue = like->renderQueue();
    }
    def.color = wanted;
    render::MaterialPtr material = render::Material::Create(def);
    sharedMaterials.emplace(wanted, material);
    return material;
}

void ShapePackDefault::Blink() {
    Shape* s = shapeDefault.get();
    if (!s) return;
    // Made on the first blink and then kept. It copies the look of the current material, since
    // animating the shared one would recolour every brick that uses it.
    if (!blinkMaterial) {
        render::MaterialDef def;
        if (const render::MaterialPtr& like = s->sharedMaterial()) {
            def.color = like->color();
            def.lit = like->lit();
            def.transparent = like->transparent();
            def.texture = like->texture();
            def.renderQueue = like->renderQueue();
        }
        blinkMaterial = render::Material::Create(def);
    }
    s->SetSharedMaterial(blinkMaterial);

    render::MaterialPtr material = blinkMaterial;
    // The tween gets a handle and not a raw pointer, so its liveness test can notice that the pack
    // has gone. The material itself is held by the captured pointers in get and set.
    engine::Handle<ShapePackDefault> self(this);
    tween::Target target{material.get(), [self] { return self.get() != nullptr; }};
    auto get = [material] { return material->color(); };
    auto set = [material](engine::Color c) { material->SetColor(c); };
    // A second blink during the first replaces it, so two sequences never drive the same material.
    blinkTween_.Kill();
    // To white in 0.2 s and back to the brick's colour in another 0.2 s. `color` is read now, not
    // when the second half starts.
    blinkTween_ = tween::NewSequence()
                      .Append(tween::To<engine::Color>(get, set, engine::Color::white(), BLINK_TIME, target))
                      .Append(tween::To<engine::Color>(get, set, color, BLINK_TIME, target));
}

void ShapePackDefault::OnDestroy() {
    // Stops an index that has no colour behind it: with an empty list, 0 >= 0 returns here, while
    // the neutral -1 goes on and is reported as colorDefault.
    if (colorIndex >= colorsMax()) return;
    // Only a visual in use sits under a brick; templates and pooled instances are
    // inactive. The brick itself is already torn down when its children go, so its
    // component cannot be asked.
    GameplayManager* manager = GameplayManager::main;
    if (!active() || !manager) return;
    engine::Transform* parent = transform()->parent();
    const engine::Vector3 position = parent ? parent->position() : transform()->position();
    manager->OnBrickDestroyed(position, colorIndex < 0 ? colorDefault : color);
}
