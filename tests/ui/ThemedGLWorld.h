/*
 * Sets up a themed interface on a real GL window and lets a test save what it draws as a picture.
 * The UI system takes its size from the opened window, so the window comes first, and the theme
 * file is loaded last from the folder named in the environment. Teardown also has to cope with a
 * setup that was skipped.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "render/GradientBackground.h"
#include "render/ui/UISystem.h"
#include "storage/StoreWorld.h"
#include "support/GLTestWindow.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"

// Draws the interface through the GL back end in the first theme's colours; needs a
// display (xvfb-run), skipped without one.
class ThemedGLWorld : public StoreWorld {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        StoreWorld::SetUp();
        engine().AddSystem(tweenSystem);
        ui = std::make_unique<uikit::UISystem>();
        ASSERT_TRUE(gl.Open());
        ui->SetScreenSize(gl.width(), gl.height());
        const char* assets = std::getenv("TURNSTACK_ASSETS");
        ASSERT_TRUE(assets) << "TURNSTACK_ASSETS names the asset folder";
        ThemeManager::CreateFromFile((std::filesystem::path(assets) / "themes.json").string());
    }

    void TearDown() override {
        // Teardown runs after a skipped SetUp too. `ui` is still null then and the base class was
        // never set up, so there is nothing to undo.
        if (!ui) return;
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
        ui.reset();
        // The manager is static and would otherwise carry over into the next test.
        ThemeManager::main = nullptr;
    }

    // Draws the interface over the active pack's background and keeps the picture.
    void Snap(const char* name) {
        // A failed ASSERT here only leaves Snap; the calling test goes on.
        ShapePack* pack = ThemeManager::GetActivePack();
        ASSERT_TRUE(pack);
        render::GradientBackground background(pack->colorBackgroundBottom(), pack->colorBackgroundTop());
        render::Frame frame;
        // The frame holds pointers only, so the background and draw list must live until
        // DrawAndRead returns.
        frame.background = &background;
        frame.overlay = &ui->drawList();
        render::Image image;
        ASSERT_TRUE(gl.DrawAndRead(frame, image));
        EXPECT_TRUE(GLTestWindow::SaveInTemp(image, name));
    }

    tween::TweenSystem tweenSystem;
    std::unique_ptr<uikit::UISystem> ui;
    GLTestWindow gl;
};
