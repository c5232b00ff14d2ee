#pragma once

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "render/Camera.h"
#include "render/RenderWorld.h"

namespace render::testing {

inline engine::Matrix4x4 At(const engine::Vector3& p) {
    return engine::Matrix4x4::TRS(p, engine::Quaternion::identity(), engine::Vector3::one());
}

// A camera looking along +z at the tower's foot, showing x in [-2.8, 2.8] and y in [-5, 5].
inline Camera TowerCamera() {
    Camera camera;
    camera.position = {0, 0, -20};
    camera.orthographicSize = 5;
    camera.aspect = 0.5625f;
    return camera;
}

// The batch drawing `mesh` after the last Prepare, or nullptr.
inline const RenderBatch* BatchOf(const RenderWorld& world, const MeshPtr& mesh) {
    for (const RenderBatch* batch : world.DrawOrder())
        if (batch->mesh == mesh) return batch;
    return nullptr;
}

}  // namespace render::testing
