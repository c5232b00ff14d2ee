#pragma once

#include <memory>
#include <vector>

#include "render/Renderer.h"
#include "render/gl/GLFramebuffer.h"
#include "render/gl/GLOverlay.h"
#include "render/gl/GLResources.h"
#include "render/gl/GLShader.h"

namespace render::gl {

// The OpenGL 3.3 core back end. Needs the window's context current on this thread.
class GLRenderer final : public Renderer {
public:
    // Null (with the reason logged) when the shaders or targets cannot be made.
    static std::unique_ptr<GLRenderer> Create();

    const char* name() const override { return "gl"; }
    void Render(Frame& frame, int drawableWidth, int drawableHeight) override;
    bool ReadLastFrame(Image& out) override;
    ~GLRenderer() override;

private:
    GLRenderer() = default;
    bool Init();
    void DrawBackground(const Frame& frame);
    void DrawWorld(const Frame& frame);
    void DrawParticles(const Frame& frame);
    void Instanced(const MeshPtr& mesh, const PipelineKey& pipeline, const TexturePtr& texture,
                   const InstanceData* instances, size_t count);

    std::unique_ptr<GLResources> resources_;
    GLFramebuffer target_;
    GLShader meshShader_;
    GLShader backgroundShader_;
    GLOverlay overlay_;
    GLuint emptyVao_ = 0;
    std::vector<InstanceData> scratch_;
};

}  // namespace render::gl
