#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "render/Material.h"
#include "render/Mesh.h"

namespace render {

// What one instance of a batch carries to the GPU: 80 bytes, laid out as the
// instance attributes of the mesh shader read them.
struct InstanceData {
    engine::Matrix4x4 matrix;
    engine::Color color;
};
static_assert(sizeof(InstanceData) == 80, "InstanceData is uploaded as is");

// The state a draw call needs beyond per-instance data. Materials that differ
// only in colour share it, so one instanced draw covers every colour.
struct PipelineKey {
    bool lit = true;
    bool transparent = false;
    uint64_t textureId = 0;
    int renderQueue = 0;

    auto operator<=>(const PipelineKey&) const = default;
};

struct RenderBatch {
    MeshPtr mesh;
    PipelineKey pipeline;
    TexturePtr texture;
    std::vector<uint32_t> members;        // renderer slot indices
    std::vector<InstanceData> instances;  // visible members only, rebuilt when dirty
    uint32_t visibleCount = 0;            // kept up to date whether or not instances are built
    bool dirty = true;

    struct MaterialUse {
        const Material* material;
        uint32_t count;
        uint32_t version;
    };
    std::vector<MaterialUse> materials;  // distinct materials of the members
};

}  // namespace render
