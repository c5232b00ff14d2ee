/*
 * Builds the whole interface on a display, fills the head-up display with sample values and takes
 * a picture of it.
 */
#include <gtest/gtest.h>

#include "ThemedGLWorld.h"
#include "render/ui/Label.h"
#include "render/ui/UIGroup.h"
#include "ui/BuildUIRoot.h"
#include "ui/UIRootScreens.h"
#include "ui/hud/UIGameProgress.h"

namespace {

// The whole interface on a display; the picture stays in the temporary folder.
class UIRootGLTest : public ThemedGLWorld {
protected:
    void TearDown() override {
        ThemedGLWorld::TearDown();
        // The pointer is static and would otherwise outlast the root, reaching the next test.
        UIRoot::main = nullptr;
    }
};

TEST_F(UIRootGLTest, HeadUpDisplayDrawsInTheThemeColours) {
    UIRootScreens* root = BuildUIRoot();
    Tick();
    root->gameplayStatsCanvasGroup->gameObject()->SetActive(true);
    root->gameplayStatsCanvasGroup->alpha = 1.0f;
    root->uiLevelProgress->gameObject()->SetActive(true);
    root->SetScore(1250, 3, 4800);
    root->SetLevelProgress(0.65f, 11);
    // The multiplier badge is near full strength at 0.28 s and gone by 0.56 s, so the picture
    // catches it. Level 11, counted from 0, reads "12".
    RunSeconds(0.32);
    EXPECT_EQ(root->progressLevelCurrent->text, "12");
    Snap("turnstack-ui-hud.png");
}

}  // namespace
