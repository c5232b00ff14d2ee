#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "render/Renderer.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"

// A real GL 3.3 window with its renderer, for the tests that draw on a display.
// Header-only because test_support links only the engine: only test programs that
// link render include it.
class GLTestWindow {
public:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    ::testing::AssertionResult Open() {
        render::WindowDef def;
        def.width = kWidth;
        def.height = kHeight;
        def.vsync = false;
        window_ = render::Window::Open(def);
        if (!window_) return ::testing::AssertionFailure() << "a display is set but no GL 3.3 window opened";
        renderer_ = render::gl::GLRenderer::Create();
        if (!renderer_) return ::testing::AssertionFailure() << "the GL window opened but no renderer was created";
        return ::testing::AssertionSuccess();
    }

    int width() const { return window_->drawableWidth(); }
    int height() const { return window_->drawableHeight(); }

    // Draws the frame to the window, shows it and reads what was drawn back.
    ::testing::AssertionResult DrawAndRead(render::Frame& frame, render::Image& image) {
        renderer_->Render(frame, width(), height());
        window_->SwapBuffers();
        if (!renderer_->ReadLastFrame(image)) return ::testing::AssertionFailure() << "the last frame could not be read";
        return ::testing::AssertionSuccess();
    }

    // The pictures are kept in the temporary folder for a look.
    static ::testing::AssertionResult SaveInTemp(const render::Image& image, const char* name) {
        const std::filesystem::path path = std::filesystem::temp_directory_path() / name;
        if (!render::Screenshot::WritePng(path.string(), image)) {
            return ::testing::AssertionFailure() << "could not write " << path.string();
        }
        return ::testing::AssertionSuccess();
    }

private:
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<render::gl::GLRenderer> renderer_;
};
