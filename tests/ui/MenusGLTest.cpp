#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "gameplay/GameplayManager.h"
#include "render/GradientBackground.h"
#include "render/Screenshot.h"
#include "render/Window.h"
#include "render/gl/GLRenderer.h"
#include "render/ui/Canvas.h"
#include "render/ui/SafeArea.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"
#include "storage/StoreWorld.h"
#include "themes/ShapePack.h"
#include "themes/ThemeManager.h"
#include "tween/TweenManager.h"
#include "tween/TweenSystem.h"
#include "ui/screens/UIFtue.h"
#include "ui/screens/UIMainMenu.h"
#include "ui/screens/UIPauseMenu.h"
#include "ui/screens/UISettings.h"
#include "ui/sound/BackgroundSound.h"

namespace {

// Draws the menus through the GL back end in the first theme's colours; needs a
// display (xvfb-run), skipped without one. The pictures stay in the temporary folder.
class MenusGLTest : public StoreWorld {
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
        BackgroundSound::isOn = true;
        auto* canvas = uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>();
        safeArea = uikit::CreateUIObject("SafeArea", canvas);
        safeArea->Stretch();
        safeArea->gameObject()->AddComponent<uikit::SafeArea>();
    }

    void TearDown() override {
        if (!ui) return;
        tween::TweenManager::Default().KillAll();
        engine().RemoveSystem(tweenSystem);
        StoreWorld::TearDown();
        ui.reset();
        ThemeManager::main = nullptr;
    }

    render::Image Snap(const char* name) {
        ShapePack* pack = ThemeManager::GetActivePack();
        render::GradientBackground background(pack->colorBackgroundBottom(), pack->colorBackgroundTop());
        render::Frame frame;
        frame.background = &background;
        frame.overlay = &ui->drawList();
        renderer->Render(frame, window->drawableWidth(), window->drawableHeight());
        window->SwapBuffers();
        render::Image image;
        EXPECT_TRUE(renderer->ReadLastFrame(image));
        EXPECT_TRUE(render::Screenshot::WritePng((std::filesystem::temp_directory_path() / name).string(), image));
        return image;
    }

    tween::TweenSystem tweenSystem;
    std::unique_ptr<uikit::UISystem> ui;
    std::unique_ptr<render::Window> window;
    std::unique_ptr<render::gl::GLRenderer> renderer;
    uikit::RectTransform* safeArea = nullptr;
};

TEST_F(MenusGLTest, MainMenuWithItsSettingsOpen) {
    UIMainMenu* menu = BuildMainMenuScreen(safeArea);
    menu->SetScore(1250, 4800);
    menu->SetLevel(12);
    menu->Show();
    RunSeconds(0.6);
    auto* settings = menu->GetComponentInChildren<UISettings>();
    ASSERT_TRUE(settings);
    settings->OnSettingsClicked();
    RunSeconds(1.2);
    Snap("turnstack-ui-main-menu.png");
}

TEST_F(MenusGLTest, PauseMenu) {
    UIPauseMenu* pause = BuildPauseMenuScreen(safeArea);
    pause->Show(nullptr);
    RunSeconds(0.5);
    Snap("turnstack-ui-pause.png");
}

TEST_F(MenusGLTest, OnboardingHand) {
    UIFtue* ftue = BuildFtueOverlay(safeArea);
    Tick();
    ftue->OnStepChanged(static_cast<int>(GameplayManager::FtueStep::RotateClockwise));
    RunSeconds(1.1);
    Snap("turnstack-ui-ftue.png");
}

}  // namespace
