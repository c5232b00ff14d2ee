/*
 * Manages the off-screen buffers a frame is drawn into, shown from and read back from. Resize
 * comes first, then BindForDrawing, the drawing itself, and ResolveAndPresent. ReadResolved works
 * only after a frame was presented at the current size, because recreating the buffers discards
 * the old picture. All of it, including the destructor, needs the GL context to be current.
 */
#include "render/gl/GLFramebuffer.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"

namespace render::gl {

GLFramebuffer::~GLFramebuffer() { Release(); }

// OpenGL ignores the name 0 when deleting, so this also works on a half-built or already released
// set. Zeroing the names makes a repeated call harmless and tells Resize that nothing exists.
void GLFramebuffer::Release() {
    glDeleteFramebuffers(1, &sceneFbo_);
    glDeleteFramebuffers(1, &resolvedFbo_);
    GLuint buffers[] = {sceneColor_, sceneDepth_, resolvedColor_};
    glDeleteRenderbuffers(3, buffers);
    sceneFbo_ = sceneColor_ = sceneDepth_ = resolvedFbo_ = resolvedColor_ = 0;
}

// Builds both framebuffers even if the first is incomplete; the caller then releases whatever was
// made.
bool GLFramebuffer::Create(int samples) {
    glGenRenderbuffers(1, &sceneColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width_, height_);
    glGenRenderbuffers(1, &sceneDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
    // Depth must have the same sample count as colour, or the framebuffer is not complete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width_, height_);
    glGenFramebuffers(1, &sceneFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
    bool sceneOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenRenderbuffers(1, &resolvedColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolvedColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width_, height_);
    glGenFramebuffers(1, &resolvedFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColor_);
    bool resolvedOk = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    samples_ = samples;
    return sceneOk && resolvedOk;
}

bool GLFramebuffer::Resize(int width, int height) {
    // A minimised window can report a size of zero, so each side is kept at 1 or more.
    width = std::max(1, width);
    height = std::max(1, height);
    // The framebuffer test matters after a failure: the size is already stored then, and without
    // the test the next call would report success with no buffers.
    if (width == width_ && height == height_ && sceneFbo_) return true;
    Release();
    width_ = width;
    height_ = height;
    hasFrame_ = false;
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Asks for 4 samples, or fewer where the driver's limit is lower: a limit of 2 gives 2.
    if (Create(std::min(4, static_cast<int>(maxSamples)))) return true;
    Release();
    engine::Log::Warning("GLFramebuffer: no multisampled target; drawing without anti-aliasing");
    // Zero samples means ordinary single-sampled storage, so the same code serves as the fallback.
    if (Create(0)) return true;
    Release();
    engine::Log::Error("GLFramebuffer: cannot create an off-screen target");
    return false;
}

void GLFramebuffer::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
    glViewport(0, 0, width_, height_);
}

void GLFramebuffer::ResolveAndPresent() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFbo_);
    // Blitting from a multisampled to a plain buffer is what merges the samples; source and target
    // rectangles must have the same size for it.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // The second copy starts from the resolved picture, so the window shows the same pixels that
    // ReadResolved returns.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    hasFrame_ = true;
}

bool GLFramebuffer::ReadResolved(Image& out) const {
    if (!hasFrame_ || !resolvedFbo_) return false;
    std::vector<uint8_t> bottomUp(static_cast<size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolvedFbo_);
    // Rows come without padding, matching the tightly packed vector whatever alignment was set
    // before.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows start at the bottom; pictures start at the top.
    out.width = width_;
    out.height = height_;
    out.rgba.resize(bottomUp.size());
    size_t row = static_cast<size_t>(width_) * 4;
    // With a height of 3, output row 0 is copied from GL row 2, row 1 from row 1 and row 2 from
    // row 0.
    for (int y = 0; y < height_; ++y)
        std::copy_n(&bottomUp[static_cast<size_t>(height_ - 1 - y) * row], row, &out.rgba[static_cast<size_t>(y) * row]);
    // Alpha in the buffer is a by-product of blending, not transparency of the picture.
    for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace render::gl
