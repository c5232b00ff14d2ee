/*
 * Checks the head-up display of a real root: level bar, score, multiplier badge, callouts and
 * notes. Most of it is animated, so the tests call a setter, check what must change at once, then
 * advance time to fixed points in the animation. The level bar has two paths: a direct update, and
 * a punch for an advance of one level, during which further calls are put off. The callouts ignore
 * a new request until the current one has gone.
 */
#include <gtest/gtest.h>

#include "engine/Transform.h"
#include "render/ui/Image.h"
#include "render/ui/Label.h"
#include "ui/hud/CheerfulCallouts.h"
#include "UIRootWorld.h"

namespace {

class UIRootHudTest : public UIRootWorld {
protected:
    std::string current() const { return root->progressLevelCurrent->text; }
    std::string next() const { return root->progressLevelNext->text; }
    float fill() const { return root->progressImage->fillAmount; }
    bool calloutShown() const { return root->cheerfulCallouts->gameObject()->activeSelf(); }
};

TEST_F(UIRootHudTest, WakesWithAClearedDisplay) {
    MakeRoot();
    EXPECT_EQ(UIRoot::main, root);
    EXPECT_EQ(root->textFieldScore->text, "SCORE: 0");
    EXPECT_EQ(root->textFieldX->text, "");
    EXPECT_EQ(root->textFieldNotes->text, "");
    EXPECT_FLOAT_EQ(fill(), 0.0f);
    // -1 means that no level has been shown yet, so the first call cannot count as an advance.
    EXPECT_EQ(root->levelActive, -1);
}

// Every change that is not a one-level advance updates at once, without the punch.
TEST_F(UIRootHudTest, LevelBarUpdatesDirectlyUnlessTheLevelAdvancesByOne) {
    struct Case {
        const char* name;
        int before;  // -1: no earlier call
        float progress;
        int level;
        const char* current;
        const char* next;
    };
    // Levels count from 0, so level 5 reads "6" with "7" as the next. From 5, the jump to 8 is
    // three levels and the move to 2 goes down; neither is the single step that sets off the
    // punch.
    const Case cases[] = {
        {"first call", -1, 0.4f, 5, "6", "7"},
        {"same level", 5, 0.6f, 5, "6", "7"},
        {"jump", 5, 0.2f, 8, "9", "10"},
        {"lower level", 5, 0.3f, 2, "3", "4"},
    };
    MakeRoot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The rows share one root, so the level is forgotten before each; a row whose `before` is
        // -1 then really is a first call.
        root->levelActive = -1;
        if (c.before >= 0) {
            root->SetLevelProgress(0.9f, c.before);
            RunSeconds(0.4);
        }
        root->SetLevelProgress(c.progress, c.level);
        // The tweener is active during the punch, so an idle one right after the call shows the
        // direct path. The numbers change at once there, while the fill gets 0.35 s to reach its
        // value.
        EXPECT_FALSE(root->tweener.IsActive());
        EXPECT_EQ(current(), c.current);
        EXPECT_EQ(next(), c.next);
        RunSeconds(0.35);
        EXPECT_NEAR(fill(), c.progress, 1e-4f);
        EXPECT_EQ(root->levelActive, c.level);
    }
}

TEST_F(UIRootHudTest, OneLevelAdvanceFillsPunchesThenReplaysOnlyTheLastDeferredCall) {
    MakeRoot();
    root->SetLevelProgress(0.9f, 5);
    RunSeconds(0.4);
    root->SetLevelProgress(0.1f, 6);
    ASSERT_TRUE(root->tweener.IsActive());
    RunSeconds(0.15);
    // On an advance the bar fills to the end of the old level first, and not to the 0.1 just
    // passed in.
    EXPECT_NEAR(fill(), 1.0f, 1e-4f);
    EXPECT_EQ(current(), "6") << "the numbers move on only when the punch ends";
    EXPECT_GT(std::abs(root->progressImage->transform()->localScale().x - 1.0f), 0.0f);

    // Both calls arrive during the punch and are put off. The last one replaces the earlier, so
    // the fill ends at 0.3 and not at 0.5 or 0.1.
    root->SetLevelProgress(0.5f, 6);
    root->SetLevelProgress(0.3f, 6);
    EXPECT_EQ(current(), "6");
    RunSeconds(0.9);
    EXPECT_FALSE(root->tweener.IsActive());
    EXPECT_EQ(current(), "7");
    EXPECT_EQ(next(), "8");
    RunSeconds(0.35);
    EXPECT_NEAR(fill(), 0.3f, 1e-4f);
    EXPECT_NEAR(root->progressImage->transform()->localScale().x, 1.0f, 1e-3f);
    EXPECT_EQ(root->levelActive, 6);
}

TEST_F(UIRootHudTest, ScoreSetsTextsAndTheMultiplierBadgeFollowsTheTable) {
    struct Case {
        int increment;
        size_t color;
        bool callout;
    };
    // An increment of 1 shows the badge without a callout; 2, 3 and 5 bring one. The colour index
    // does not grow with the increment: 3 takes 1 and 2 takes 2. The rows run on one root in this
    // order, so keep it when adding cases.
    const Case cases[] = {{1, 0, false}, {3, 1, true}, {2, 2, true}, {5, 2, true}};
    MakeRoot();
    root->xColors = {engine::Color{1, 0, 0, 1}, engine::Color{0, 1, 0, 1}, engine::Color{0, 0, 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.increment);
        root->SetScore(120, c.increment, 450);
        EXPECT_EQ(root->textFieldScore->text, "120");
        EXPECT_EQ(root->textFieldScoreBest->text, "BEST SCORE: 450");
        EXPECT_EQ(root->textFieldX->text, "X" + std::to_string(c.increment));
        engine::Color shown = root->textFieldX->color;
        // The badge's alpha is animated, so it is set to 1 before comparing the rest of the
        // colour.
        EXPECT_EQ(shown.WithAlpha(1.0f), root->xColors[c.color]);
        EXPECT_EQ(calloutShown(), c.callout);
        RunSeconds(0.28);
        EXPECT_GT(root->textFieldX->color.a, 0.9f);
        RunSeconds(0.28);
        EXPECT_NEAR(root->textFieldX->color.a, 0.0f, 1e-3f);
        // Also clears the way for the next row, as a callout still on screen would make the next
        // one be ignored.
        RunSeconds(1.5);
        EXPECT_FALSE(calloutShown()) << "the callout plays out and hides itself";
    }
}

TEST_F(UIRootHudTest, ScoreWithoutMultiplierLeavesTheBadgeAlone) {
    MakeRoot();
    root->SetScore(10, 3, 20);
    // Lets the badge and callout of the first score finish, so a change after the second call can
    // only be its own doing.
    RunSeconds(2.0);
    engine::Color before = root->textFieldX->color;
    root->SetScore(11, 0, 20);
    EXPECT_EQ(root->textFieldScore->text, "11");
    EXPECT_EQ(root->textFieldX->text, "X3");
    EXPECT_EQ(root->textFieldX->color, before);
    EXPECT_FALSE(calloutShown());
}

TEST_F(UIRootHudTest, ASecondCalloutWhileOneIsOnScreenIsIgnored) {
    MakeRoot();
    root->ShowCallout();
    RunSeconds(0.2);
    const std::string text = root->cheerfulCallouts->textField->text;
    const float scale = root->cheerfulCallouts->transform()->localScale().x;
    ASSERT_GT(scale, 0.0f);
    root->ShowCallout();
    // Text and scale were taken in mid-animation. Finding both unchanged shows that the second
    // call neither picked a new cheer nor restarted the movement.
    EXPECT_EQ(root->cheerfulCallouts->textField->text, text);
    EXPECT_FLOAT_EQ(root->cheerfulCallouts->transform()->localScale().x, scale);
    RunSeconds(1.2);
    EXPECT_FALSE(calloutShown());
    EXPECT_FLOAT_EQ(root->cheerfulCallouts->transform()->localScale().x, 0.0f);
    root->ShowCallout();
    EXPECT_TRUE(calloutShown()) << "once gone, the next cheer plays";
}

TEST_F(UIRootHudTest, NotesBlinkOutAndEndTransparent) {
    MakeRoot();
    root->ShowNotes("Reach the Bottom to Win", 3.0f);
    EXPECT_EQ(root->textFieldNotes->text, "Reach the Bottom to Win");
    EXPECT_FLOAT_EQ(root->textFieldNotes->color.a, 1.0f);
    // One fade out and in takes about 0.8 s. With the further 2.2 s the full 3 s have passed, and
    // the text must end transparent.
    RunSeconds(0.8);
    EXPECT_NEAR(root->textFieldNotes->color.a, 1.0f, 0.05f) << "back at full after one fade out and in";
    RunSeconds(2.2);
    EXPECT_NEAR(root->textFieldNotes->color.a, 0.0f, 1e-3f);
}

}  // namespace
