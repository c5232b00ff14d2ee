#pragma once

#include <epoxy/gl.h>

#include "render/Screenshot.h"

namespace render::gl {

// Off-screen target every frame is drawn into: multisampled colour and depth,
// resolved into a plain colour buffer. The resolved copy outlives the swap, so
// the last frame can be read back at any time (for --screenshot at exit).
class GLFramebuffer {
public:
    ~GLFramebuffer();

    // (Re)creates the buffers when the size changed; false if no configuration is complete.
    bool Resize(int width, int height);
    void BindForDrawing() const;
    // Resolves the samples and copies the frame to the window's back buffer.
    void ResolveAndPresent();
    bool ReadResolved(Image& out) const;

    int width() const { return width_; }
    int height() const { return height_; }
    int samples() const { return samples_; }

private:
    bool Create(int samples);
    void Release();

    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
    bool hasFrame_ = false;
    GLuint sceneFbo_ = 0, sceneColor_ = 0, sceneDepth_ = 0;
    GLuint resolvedFbo_ = 0, resolvedColor_ = 0;
};

}  // namespace render::gl
