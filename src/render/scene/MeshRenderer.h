#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "render/Bounds.h"
#include "render/Material.h"
#include "render/Mesh.h"
#include "render/RenderWorld.h"

namespace render {

// Draws a shared mesh with a shared material at its object's pose. The render
// system pushes the pose only when the transform moved.
class MeshRenderer final : public engine::Component {
public:
    MeshRenderer() { SkipFramePasses(); }
    MeshRenderer(MeshPtr mesh, MaterialPtr material) : mesh_(std::move(mesh)), material_(std::move(material)) {
        SkipFramePasses();
    }

    const MeshPtr& mesh() const { return mesh_; }
    void SetMesh(MeshPtr mesh);
    const MaterialPtr& sharedMaterial() const { return material_; }
    void SetSharedMaterial(MaterialPtr material);
    void SetLayer(int layer);

    // Whether the last culling found it inside the camera's view (false when disabled).
    bool isVisible() const;
    // World bounds of the mesh at the current pose.
    Bounds bounds() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class RenderSystem;

    void Attach();
    void Detach();
    void PushPose(RenderWorld& world);

    MeshPtr mesh_;
    MaterialPtr material_;
    RendererId id_;
    int layer_ = 0;
    uint64_t pushedStamp_ = 0;
    bool posePushed_ = false;
    bool registered_ = false;
};

}  // namespace render
