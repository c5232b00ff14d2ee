#pragma once

#include <epoxy/gl.h>

#include <vector>

#include "render/DrawList2D.h"
#include "render/gl/GLResources.h"
#include "render/gl/GLShader.h"

namespace render::gl {

// Draws a DrawList2D over the scene: one draw call per DrawBatch2D.
class GLOverlay {
public:
    bool Init();
    ~GLOverlay();
    // Returns the draw calls issued.
    uint32_t Draw(const DrawList2D& list, int width, int height, GLResources& resources);

private:
    void AppendQuad(const Quad2D& quad);

    GLShader shader_;
    GLuint vao_ = 0;
    GLuint buffer_ = 0;
    std::vector<float> vertices_;
};

}  // namespace render::gl
