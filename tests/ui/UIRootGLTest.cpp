#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "render/GradientBackground.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "render/ui/UISystem.h"
#include "storage/StoreWorld.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/BuildUIRoot.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/UIGameProgress.h"

namespace {

// Draws the whole interface through the GL back end in the first theme's colours;
// needs a display (xvfb-run), skipped without one. The picture stays in the temporary
// folder for a look.
class UIRootGLTest : public StoreWorld {
protected:
    void SetUp() override {
        if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
        StoreWorld::SetUp();
        engine().AddSystem(tweenSystem);
        ui = std::make_unique<uikit::UISystem>();
        render::WindowDef def;
        def.width = 540;
        def.height = 960;
        def.vsync = false;
        window = render::Window::Open(def);
        ASSERT_TRUE(window) << "a display is set but no GL 3.3 window opened";
        renderer = render::gl::GLRenderer::Create();
        ASSERT_TRUE(renderer);
        ui->SetScreenSize(window->drawableWidth(), window->drawableHeight());
        const char* assets = std::getenv("TURNSTACK_ASSETS");
        ASSERT_TRUE(assets) << "TURNSTACK_ASSETS names the asset folder";
        ThemeManager::CreateFromFile((std::filesystem::path(assets) / "themes.json").string());
    }

    void TearDown() override {
        if (!ui) return;
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
        ui.reset();
        UIRoot::main = nullptr;
        ThemeManager::main = nullptr;
    }

    void Snap(const char* name) {
        ShapePack* pack = ThemeManager::GetActivePack();
        ASSERT_TRUE(pack);
        render::GradientBackground background(pack->colorBackgroundBottom(), pack->colorBackgroundTop());
        render::Frame frame;
        frame.background = &background;
        frame.overlay = &ui->drawList();
        renderer->Render(frame, window->drawableWidth(), window->drawableHeight());
        window->SwapBuffers();
        render::Image image;
        ASSERT_TRUE(renderer->ReadLastFrame(image));
        EXPECT_TRUE(render::Screenshot::WritePng((std::filesystem::temp_directory_path() / name).string(), image));
    }

    tween::TweenSystem tweenSystem;
    std::unique_ptr<uikit::UISystem> ui;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::gl::GLRenderer> renderer;
};

TEST_F(UIRootGLTest, HeadUpDisplayDrawsInTheThemeColours) {
    UIRootScreens* root = BuildUIRoot();
    Tick();
    root->gameplayStatsCanvasGroup->gameObject()->SetActive(true);
    root->gameplayStatsCanvasGroup->alpha = 1.0f;
    root->uiLevelProgress->gameObject()->SetActive(true);
    root->SetScore(1250, 3, 4800);
    root->SetLevelProgress(0.65f, 11);
    RunSeconds(0.32);
    EXPECT_EQ(root->progressLevelCurrent->text, "12");
    Snap("turnstack-ui-hud.png");
}

}  // namespace
