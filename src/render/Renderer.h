#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/Camera.h"
#include "render/DrawList2D.h"
#include "render/GradientBackground.h"
#include "render/ParticleSystem.h"
#include "render/RenderWorld.h"
#include "render/Screenshot.h"

namespace render {

// Everything one frame draws, back to front: background, world, particles, overlay.
struct Frame {
    RenderWorld* world = nullptr;
    Camera* camera = nullptr;  // its aspect is set from the viewport
    const GradientBackground* background = nullptr;
    std::vector<const ParticleSystem*> particles;
    const DrawList2D* overlay = nullptr;
};

struct FrameStats {
    uint32_t drawCalls = 0;
    uint32_t instances = 0;  // mesh and particle instances drawn
    uint32_t overlayQuads = 0;
    uint64_t frameNumber = 0;
};

// A drawing back end. Both run the same culling and batching, so visibility
// and draw-call counts agree with and without a display.
class Renderer {
public:
    virtual ~Renderer() = default;

    virtual const char* name() const = 0;
    // Draws into a viewport of the given drawable size (pixels).
    virtual void Render(Frame& frame, int drawableWidth, int drawableHeight) = 0;
    // The last drawn frame's pixels; false where there are none (the null back end).
    virtual bool ReadLastFrame(Image& out) = 0;

    const FrameStats& lastFrame() const { return stats_; }
    // Writes the last drawn frame as a PNG (--screenshot); false, logged, when there is none.
    bool WriteScreenshot(const std::string& path);

protected:
    // Shared by both back ends: aspect from the viewport, culling, batches.
    void PrepareFrame(Frame& frame, int drawableWidth, int drawableHeight,
                      PrepareFor purpose = PrepareFor::Drawing);

    FrameStats stats_;
};

// Draws nothing and counts what the GL back end would have drawn.
class NullRenderer final : public Renderer {
public:
    const char* name() const override { return "null"; }
    void Render(Frame& frame, int drawableWidth, int drawableHeight) override;
    bool ReadLastFrame(Image&) override { return false; }
};

}  // namespace render
