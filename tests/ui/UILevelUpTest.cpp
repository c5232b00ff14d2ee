/*
 * Checks when the level-up celebration appears, how it pauses the game and moves the palette on,
 * and that its completion callback runs once whether it is played or skipped. The fixture builds a
 * game scene with the feature switched on and lets a test pick the main mode and its level. A
 * skipped Show must complete within the call itself, whereas a played one completes after
 * simulated time has passed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "modes/ModesWorld.h"
#include "render/ui/UIObjects.h"
#include "themes/ShapePack.h"
#include "ui/screens/UILevelUp.h"

namespace {

// A headless game scene (classic main mode) with the level-up screen built under a canvas.
class UILevelUpTest : public ModesWorld {
protected:
    void OpenStores() override {
        ModesWorld::OpenStores();
        // On by default for the tests here; the table of cases below flips it row by row.
        values->bools["levelup_enabled"] = true;
    }

    void SetUp() override {
        ModesWorld::SetUp();
        BuildScene();
        Tick();
        screen = BuildLevelUpScreen(uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>());
        Tick();
    }

    void SetClassicLevel(int level) {
        // Classic progress is counted in points, so level n is reached at n * SCORE_LEVEL. Levels
        // count from 0: level 9 is displayed as "LEVEL 10".
        GameModeClassic::mProgress = level * GameModeClassic::SCORE_LEVEL;
        manager->mainMode = manager->gameModeClassic;
    }
    void SetOtherModeLevel(int level) {
        // The substitute mode is made on first use and then kept, so later calls only change its
        // level.
        if (!other) other = engine::GameObject::Create("OtherMode")->AddComponent<FixedLevelMode>();
        other->level = level;
        manager->mainMode = other;
    }

    void Show() {
        screen->Show([this] { ++completed; });
    }
    bool shown() const { return screen->gameObject()->activeSelf(); }

    UILevelUp* screen = nullptr;
    FixedLevelMode* other = nullptr;
    int completed = 0;
};

TEST_F(UILevelUpTest, CelebratesEveryTenthClassicLevelAndEveryLevelOfOtherModes) {
    struct Case {
        bool classic;
        int level;  // counted from 0
        bool enabled;
        std::optional<std::string> text;  // none: skipped
    };
    // In classic mode the displayed number must be a multiple of ten: 9 shows 10 and 19 shows 20,
    // while 8 and 10 would show 9 and 11 and are skipped. The other mode celebrates at 1 and 4
    // too. With the switch off both modes skip.
    const Case cases[] = {
        {true, 9, true, "LEVEL 10"},  {true, 10, true, std::nullopt}, {true, 8, true, std::nullopt},
        {true, 19, true, "LEVEL 20"}, {true, 9, false, std::nullopt}, {false, 3, true, "LEVEL 4"},
        {false, 0, true, "LEVEL 1"},  {false, 3, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.classic ? "classic" : "other") << " level " << c.level
                                        << (c.enabled ? "" : " disabled"));
        c.classic ? SetClassicLevel(c.level) : SetOtherModeLevel(c.level);
        values->bools["levelup_enabled"] = c.enabled;
        // The rows share one screen, so the count and the text are reset. The "-" is a marker: if
        // it is still there after Show, the label was not touched.
        completed = 0;
        screen->textField->text = "-";
        Show();
        if (!c.text) {
            EXPECT_EQ(completed, 1) << "skipped: completes at once";
            EXPECT_FALSE(shown());
            EXPECT_EQ(screen->textField->text, "-");
            continue;
        }
        EXPECT_TRUE(shown());
        EXPECT_EQ(screen->textField->text, *c.text);
        EXPECT_EQ(completed, 0);
        RunSeconds(12.0);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(shown());
    }
}

TEST_F(UILevelUpTest, WithoutAGameplayManagerItCompletesAtOnce) {
    engine::DestroyImmediate(manager->gameObject());
    Tick();
    // Makes sure the manager is really gone, as the case rests on Show finding none.
    ASSERT_EQ(GameplayManager::main, nullptr);
    Show();
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(shown());
}

TEST_F(UILevelUpTest, PausesForTwoSecondsThenMovesThePaletteOnAndResumesTheGame) {
    SetClassicLevel(9);
    // Starts from a running game, so that the pause seen below must come from Show.
    manager->Resume();
    int palette = ShapePack::paletteIndex();
    Show();
    Tick();
    EXPECT_TRUE(manager->paused);
    EXPECT_EQ(screen->confetti->aliveCount(), UILevelUp::CONFETTI_COUNT);
    // 1.9 s stops just short of the two-second mark and the further 0.3 s reaches 2.2 s, just past
    // it. The palette index must change between the two, and by exactly one.
    RunSeconds(1.9);
    EXPECT_EQ(ShapePack::paletteIndex(), palette) << "still celebrating";
    EXPECT_NEAR(screen->background->color.a, 0.8f, 0.01f);
    RunSeconds(0.3);
    EXPECT_EQ(ShapePack::paletteIndex(), palette + 1);
    RunSeconds(12.0);
    EXPECT_FALSE(shown());
    EXPECT_FALSE(manager->paused) << "resumed after the boost";
    EXPECT_EQ(completed, 1);
}

}  // namespace
