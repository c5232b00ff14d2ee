/*
 * Numbers materials from one process-wide counter and records each real colour change twice, in
 * the material and in a global total.
 */
#include "render/Material.h"

#include <atomic>

namespace render {

namespace {
std::atomic<uint64_t> nextMaterialId{1};
std::atomic<uint64_t> colourChanges{0};
}

Material::Material(MaterialDef def) : id_(nextMaterialId++), def_(std::move(def)) {
    // Only the Geometry queue is replaced; a transparent material given Overlay stays at 4000.
    if (def_.transparent && def_.renderQueue == RenderQueue::Geometry) def_.renderQueue = RenderQueue::Transparent;
}

void Material::SetColor(const engine::Color& color) {
    // An equal colour leaves both counters alone, so it triggers no refresh.
    if (color == def_.color) return;
    def_.color = color;
    ++version_;
    colourChanges.fetch_add(1, std::memory_order_relaxed);
}

uint64_t Material::ColourChanges() { return colourChanges.load(std::memory_order_relaxed); }

}  // namespace render
