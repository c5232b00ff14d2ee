/*
 * Plays the tapping mini game and checks the fill it reports. Each counted tap adds one step to
 * the scale and moves the pointer; the first tap starts a clock, and either a full scale or the
 * end of the clock stops the taps, with the result following a second later. The fixture's Show
 * collects results and hits through callbacks, while the limits come from remote values that a
 * test may change between two showings.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "modes/ModesWorld.h"
#include "render/ui/UIObjects.h"
#include "render/ui/UISystem.h"
#include "ui/screens/UIFinalCrash.h"

namespace {

// A headless game scene whose main mode stands at level 3 (counted from 0), with the
// mini game built under a canvas on a 1080 x 1920 screen.
class UIFinalCrashTest : public ModesWorld {
protected:
    void SetUp() override {
        ModesWorld::SetUp();
        ui = std::make_unique<uikit::UISystem>();
        ui->SetScreenSize(1080, 1920);
        BuildScene();
        mode = engine::GameObject::Create("FiniteLike")->AddComponent<FixedLevelMode>();
        // Past the first two levels, for which Show completes at once without a game.
        mode->level = 3;
        manager->mainMode = mode;
        // Five taps fill the scale, so each is worth 1 / 5 = 0.2.
        values->longs["mini_game_levels_max"] = 5;
        values->doubles["mini_game_time"] = 3.0;
        screen = BuildFinalCrashScreen(uikit::CreateCanvas("UI")->GetComponent<uikit::RectTransform>());
        Tick();
    }

    void TearDown() override {
        ui.reset();
        ModesWorld::TearDown();
    }

    void Show() {
        screen->Show([this](float fill) { results.push_back(fill); }, [this] { ++hits; });
        RunSeconds(0.3);
    }
    // A tap on the field away from the scale, through the pointer as a player makes it.
    void TapScreen() { Tap({200.0f, 600.0f}); }
    float pointerY() const { return screen->pointer->rectTransform()->anchoredPosition.y; }

    std::unique_ptr<uikit::UISystem> ui;
    FixedLevelMode* mode = nullptr;
    UIFinalCrash* screen = nullptr;
    std::vector<float> results;
    int hits = 0;
};

TEST_F(UIFinalCrashTest, EachTapMovesThePointerUpTheFiveStopsAndAFullScaleEndsAtOnce) {
    Show();
    ASSERT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(pointerY(), -305.0f);
    // The taps bring the fill to 0.2, 0.4, 0.6, 0.8 and 1. The pointer is at its top stop from 0.8
    // on, so the fifth tap ends the game without moving it.
    const float expected[] = {-145.0f, 0.0f, 153.0f, 303.0f, 303.0f};
    for (float y : expected) {
        TapScreen();
        // Gives the pointer time to reach its stop before it is read.
        RunSeconds(0.15);
        EXPECT_FLOAT_EQ(pointerY(), y) << "after " << hits << " taps";
    }
    EXPECT_EQ(hits, 5);
    EXPECT_FALSE(screen->countdown.IsRunning()) << "a full scale ends the clock at once";
    TapScreen();
    EXPECT_EQ(hits, 5) << "taps after the end do not count";
    EXPECT_TRUE(results.empty()) << "the result comes a second later";
    RunSeconds(1.0);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FLOAT_EQ(results[0], 1.0f);
    RunSeconds(0.5);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(UIFinalCrashTest, TheClockStartsWithTheFirstTapAndItsEndStopsTheTaps) {
    Show();
    // More than three times the 3 s clock, so a clock started by Show would have ended the game
    // here.
    RunSeconds(10.0);
    EXPECT_TRUE(results.empty()) << "no tap yet, no clock";
    TapScreen();
    TapScreen();
    // 2.8 s is just inside the 3 s clock, and the next 0.4 s carries it past the end.
    RunSeconds(2.8);
    EXPECT_TRUE(screen->countdown.IsRunning());
    RunSeconds(0.4);
    EXPECT_FALSE(screen->countdown.IsRunning());
    TapScreen();
    EXPECT_EQ(hits, 2);
    RunSeconds(1.1);
    ASSERT_EQ(results.size(), 1u);
    // Two of five taps: 2 / 5 = 0.4. The third came after the clock had stopped.
    EXPECT_FLOAT_EQ(results[0], 0.4f);
}

TEST_F(UIFinalCrashTest, TheFirstTwoLevelsOfARunCompleteWithNothingAtOnce) {
    for (int level : {0, 1}) {
        results.clear();
        mode->level = level;
        // The result must arrive inside the call itself, since no frame is run before it is
        // checked. The hit callback may be null here.
        screen->Show([this](float fill) { results.push_back(fill); }, nullptr);
        ASSERT_EQ(results.size(), 1u) << "level " << level;
        EXPECT_FLOAT_EQ(results[0], 0.0f);
        EXPECT_FALSE(screen->gameObject()->activeSelf());
    }
}

TEST_F(UIFinalCrashTest, NoTapsAllowedIsPlayedWithOneTap) {
    // Zero taps would make the step 1 / 0, and a negative number would move the scale backwards;
    // both are raised to 1, so a single tap fills it.
    for (int64_t configured : {0, -3}) {
        results.clear();
        hits = 0;
        values->longs["mini_game_levels_max"] = configured;
        Show();
        EXPECT_EQ(screen->levelsMaxValue, 1) << configured;
        EXPECT_FLOAT_EQ(screen->stepInc, 1.0f);
        EXPECT_TRUE(LogContains(engine::LogLevel::Warning, "mini_game_levels_max"));
        TapScreen();
        RunSeconds(1.2);
        EXPECT_EQ(hits, 1);
        ASSERT_EQ(results.size(), 1u) << configured;
        EXPECT_FLOAT_EQ(results[0], 1.0f);
        // Lets the screen close before the next pass shows it again.
        RunSeconds(0.5);
    }
}

TEST(UIFinalCrashPointer, StopsByFill) {
    struct Case {
        float fill, y;
    };
    // The fills come in pairs around each edge: 0.19 still gives the lowest stop and 0.2 the next.
    // Values below 0 or above 1 stay at the end stops.
    const Case cases[] = {{-1.0f, -305.0f}, {0.0f, -305.0f},  {0.19f, -305.0f}, {0.2f, -145.0f}, {0.39f, -145.0f},
                          {0.4f, 0.0f},     {0.59f, 0.0f},    {0.6f, 153.0f},   {0.79f, 153.0f}, {0.8f, 303.0f},
                          {1.0f, 303.0f},   {2.0f, 303.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UIFinalCrash::PointerY(c.fill), c.y) << "fill " << c.fill;
}

}  // namespace
