#pragma once

#include <cstdint>
#include <memory>

#include "engine/math/Color.h"
#include "render/Texture.h"

namespace render {

// Render queues in the usual engine order: lower draws first.
enum RenderQueue : int { Background = 1000, Geometry = 2000, Transparent = 3000, Overlay = 4000 };

struct MaterialDef {
    engine::Color color = engine::Color::white();
    bool lit = true;
    bool transparent = false;
    TexturePtr texture;
    int renderQueue = RenderQueue::Geometry;
};

// Shared by every renderer of one colour. Only the colour may change after
// creation; the rest decides which batch a renderer joins, so it is fixed.
class Material {
public:
    explicit Material(MaterialDef def = {});
    static std::shared_ptr<Material> Create(MaterialDef def = {}) { return std::make_shared<Material>(std::move(def)); }
    static std::shared_ptr<Material> Create(const engine::Color& color, bool lit = true) {
        MaterialDef def;
        def.color = color;
        def.lit = lit;
        return Create(std::move(def));
    }

    uint64_t id() const { return id_; }
    // Bumped by every colour change, so batches know when to refresh instance colours.
    uint32_t version() const { return version_; }
    const engine::Color& color() const { return def_.color; }
    void SetColor(const engine::Color& color);
    // Colour changes of all materials so far: unchanged, no version changed either.
    static uint64_t ColourChanges();
    bool lit() const { return def_.lit; }
    bool transparent() const { return def_.transparent; }
    const TexturePtr& texture() const { return def_.texture; }
    int renderQueue() const { return def_.renderQueue; }

private:
    uint64_t id_;
    uint32_t version_ = 1;
    MaterialDef def_;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace render
