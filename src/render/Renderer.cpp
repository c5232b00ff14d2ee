/*
 * Keeps the steps shared by drawing back ends and implements the one that only counts.
 * PrepareFrame must run first in a frame: it resets the statistics and has the world cull and
 * batch, and the counting Render then adds up those results with particles and overlay.
 * WriteScreenshot gets its pixels through the virtual ReadLastFrame, so a back end without pixels
 * ends in a warning.
 */
#include "render/Renderer.h"

#include <cassert>

#include "engine/Log.h"

namespace render {

void Renderer::PrepareFrame(Frame& frame, int drawableWidth, int drawableHeight, PrepareFor purpose) {
    // Counts restart at zero while the frame number carries on, so the first prepared frame is
    // number 1.
    stats_ = {0, 0, 0, stats_.frameNumber + 1};
    // An empty viewport leaves the camera's earlier aspect in place, which also avoids a division
    // by zero.
    if (frame.camera && drawableWidth > 0 && drawableHeight > 0)
        frame.camera->aspect = static_cast<float>(drawableWidth) / static_cast<float>(drawableHeight);
    assert((!frame.world || frame.camera) && "a frame with a render world needs a camera");
    if (frame.world && frame.camera) frame.world->Prepare(*frame.camera, purpose);
}

bool Renderer::WriteScreenshot(const std::string& path) {
    Image image;
    if (!ReadLastFrame(image)) {
        engine::Log::Warning(std::string("Screenshot: the ") + name() + " back end has no drawn frame to write to '" +
                             path + "'");
        return false;
    }
    return Screenshot::WritePng(path, image);
}

void NullRenderer::Render(Frame& frame, int drawableWidth, int drawableHeight) {
    PrepareFrame(frame, drawableWidth, drawableHeight, PrepareFor::Counting);
    if (frame.background) ++stats_.drawCalls;
    if (frame.world && frame.camera) {
        stats_.drawCalls += frame.world->lastPrepare().nonEmptyBatches;
        stats_.instances += frame.world->lastPrepare().visibleRenderers;
    }
    for (const ParticleSystem* particles : frame.particles) {
        // A system with 50 live particles adds one draw call and 50 instances; an empty one adds
        // neither.
        if (!particles || particles->aliveCount() == 0) continue;
        ++stats_.drawCalls;
        stats_.instances += static_cast<uint32_t>(particles->aliveCount());
    }
    if (frame.overlay) {
        stats_.drawCalls += static_cast<uint32_t>(frame.overlay->Batches().size());
        stats_.overlayQuads = static_cast<uint32_t>(frame.overlay->quads().size());
    }
}

}  // namespace render
