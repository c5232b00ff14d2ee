/*
 * Checks how the manager runs the play field: the check that pushes a new figure free, the views
 * that frame the tower, the warning blink of the borders, theme props, the choice of the main
 * mode, and the callbacks for drops, loads and new themes. What the manager reads when it is set
 * up, such as the tutorial state, the stored mode or the remote game mode, is set before
 * MakeManager, and tower bricks are added after it. Animated results are measured only after
 * enough time has been run for them to settle.
 */
#include <functional>
#include <string>

#include "GameplayManagerWorld.h"
#include "render/scene/ParticleEmitter.h"

namespace {

// One position of the tower under the spawn line, with the lift the new figure must get and
// whether the game is then lost.
struct SpawnCase {
    const char* name;
    float layerBelowSpawn;  // centre of a full tower layer under the new figure
    float lift;
    bool lost;
};

class PostSpawnCheckTest : public GameplayManagerWorld, public ::testing::WithParamInterface<SpawnCase> {};

// A pillar of three bricks with gaps: every turn and flip leaves its lowest brick 0.4
// below the spawn line, in one of the four cells.
TEST_P(PostSpawnCheckTest, ANewFigureIsPushedFreeAndLosesIfItRestedOnTheTower) {
    const SpawnCase& c = GetParam();
    PassTutorial();
    // The callback hands the test the manager, so the Pillar template is in place before a game
    // asks for it. Pillar is the only figure in the config, so both the hand and the preview are
    // drawn from it.
    MakeManager({{"Pillar", 1, -1}}, [](GameplayManager& m) {
        m.figurePrefabs.push_back(
            FigureTemplate("Pillar", {{-0.1f, -0.4f, -0.1f}, {-0.1f, 0.0f, -0.1f}, {-0.1f, 0.4f, -0.1f}}));
    });
    MakeLayer(kSpawnY - c.layerBelowSpawn);
    Step(1);
    manager->StartNewGame();
    ASSERT_TRUE(manager->figureActive);
    Figure* hand = manager->figureActive;
    // Enough steps for the check to push the figure and finish; it must have stopped by itself, as
    // the last expectation shows.
    Step(5);

    EXPECT_NEAR(hand->transform()->position().y - kSpawnY, c.lift, 1e-4f);
    EXPECT_EQ(manager->completed, c.lost);
    EXPECT_FALSE(manager->postSpawnCheckRunning());
}

INSTANTIATE_TEST_SUITE_P(Spawns, PostSpawnCheckTest,
                         ::testing::Values(SpawnCase{"free", 1.0f, 0.0f, false},
                                           SpawnCase{"touching", 0.6f, 0.2f, true},
                                           SpawnCase{"overlapping", 0.55f, 0.25f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A view change to run on the manager, the world height at which the top brick must end up, and
// whether the borders show.
struct ViewCase {
    const char* name;
    std::function<void(GameplayManager&)> show;
    float topBrickY;
    bool bordersShown;
};

class ViewTest : public GameplayManagerWorld, public ::testing::WithParamInterface<ViewCase> {};

TEST_P(ViewTest, FramesTheTopBrickAtTheViewsHeight) {
    PassTutorial();
    MakeManager();
    // The second brick lies three layers lower, so a view that framed any brick but the highest
    // would miss the expected height.
    engine::Handle<Figure> top = MakeTowerBrick({-0.1f, LayerCentre(3), -0.1f});
    MakeTowerBrick({0.1f, LayerCentre(0), 0.1f});
    Step(1);
    GetParam().show(*manager);
    RunSeconds(1.0, kStep);
    EXPECT_NEAR(top->transform()->position().y, GetParam().topBrickY, 1e-3f) << GetParam().name;
    EXPECT_EQ(borderTop->activeSelf(), GetParam().bordersShown);
}

// The default view puts the top brick at -4.2, at once or tweened with the same end. The store
// view raises it by 8 to 3.8 and the chest view by 4 to -0.2. The mini game view brings it to 0
// and is the one case here that shows the borders.
INSTANTIATE_TEST_SUITE_P(
    Views, ViewTest,
    ::testing::Values(ViewCase{"defaultAtOnce", [](GameplayManager& m) { m.SetDefaultView(false); }, -4.2f, false},
                      ViewCase{"defaultTweened", [](GameplayManager& m) { m.SetDefaultView(true); }, -4.2f, false},
                      ViewCase{"store", [](GameplayManager& m) { m.SetStoreView(); }, -4.2f + 8.0f, false},
                      ViewCase{"chest", [](GameplayManager& m) { m.SetChestView(); }, -4.2f + 4.0f, false},
                      ViewCase{"miniGame", [](GameplayManager& m) { m.SetMiniGameView(); }, 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Uses the parameterized fixture without a parameter, so GetParam must not be called here.
TEST_F(ViewTest, TheWinViewDropsTheFramingByThree) {
    PassTutorial();
    MakeManager();
    Step(1);
    const float before = containerObject->transform()->position().y;
    manager->SetWinView();
    RunSeconds(1.7, kStep);
    EXPECT_NEAR(containerObject->transform()->position().y, before - 3.0f, 1e-4f);
}

TEST_F(ViewTest, TheModeStoredAsLevelsIsActiveAtStart) {
    // Stored before the manager is made, because the active mode is chosen from this value during
    // set-up.
    Zentro::DataStorage::SetInt(GameplayManager::STORAGE_KEY_GAME_MODE, 1, false);
    PlainMode* levels = engine::GameObject::Create("Levels")->AddComponent<PlainMode>();
    MakeManager({{"Single", 1, -1}}, [levels](GameplayManager& m) { m.gameModeLevels = levels; });
    EXPECT_EQ(manager->gameModeActive.get(), levels);
    EXPECT_FALSE(manager->isClassic());
    EXPECT_EQ(levels->gameplayManager, manager);

    manager->SetModeClassic();
    EXPECT_EQ(manager->gameModeActive.get(), mode);
    EXPECT_TRUE(manager->isClassic());
    // The fallback of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Zentro::DataStorage::GetInt(GameplayManager::STORAGE_KEY_GAME_MODE, false, -1), 0);
}

}  // namespace

namespace {

// towerTop is the upper edge of the highest brick, not its centre.
struct BlinkCase {
    float towerTop;
    bool blinking;
};

class BorderBlinkTest : public GameplayManagerWorld, public ::testing::WithParamInterface<BlinkCase> {};

TEST_P(BorderBlinkTest, BordersWarnOnlyWhenTheTowerIsHigh) {
    PassTutorial();
    MakeManager();
    // No game is started here, so the mode is told by hand that one is in progress.
    mode->isGameInProgress = true;
    // Pure red against the white of the borders: any tint lowers green from 1, so green alone
    // shows whether the blink is at work.
    manager->borderBlinkColor = {1.0f, 0.0f, 0.0f, 1.0f};
    // Half a brick is taken off to turn the upper edge into the centre: an edge at -0.6 needs a
    // centre at -0.7.
    MakeTowerBrick({-0.1f, GetParam().towerTop - 0.1f, -0.1f});
    Step(1);
    manager->SetTopBrick();
    RunSeconds(0.1, kStep);
    EXPECT_EQ(manager->blinkRunning(), GetParam().blinking);
    const float green = GameplayManager::BorderColor(borderBottom).g;
    if (GetParam().blinking) {
        EXPECT_LT(green, 0.9f) << "the borders tint toward the blink colour";
    } else {
        EXPECT_FLOAT_EQ(green, 1.0f);
    }
}

// An edge at exactly -1.0 is still calm; by -0.6 the borders blink.
INSTANTIATE_TEST_SUITE_P(Tops, BorderBlinkTest,
                         ::testing::Values(BlinkCase{-1.2f, false}, BlinkCase{-1.0f, false},
                                           BlinkCase{-0.6f, true}));

TEST_F(BorderBlinkTest, ALowerTowerStopsTheBlink) {
    PassTutorial();
    MakeManager();
    mode->isGameInProgress = true;
    // Its upper edge is at -0.6, the height that blinks in the cases above. The other brick stays
    // far below, so the tower gets lower but not empty.
    engine::Handle<Figure> high = MakeTowerBrick({-0.1f, -0.7f, -0.1f});
    MakeTowerBrick({0.1f, -2.9f, 0.1f});
    Step(1);
    manager->SetTopBrick();
    RunSeconds(0.2, kStep);
    ASSERT_TRUE(manager->blinkRunning());
    high->Dispose();
    // The disposed figure has to be gone before the top brick is looked up again.
    Step(1);
    manager->SetTopBrick();
    Step(1);
    EXPECT_FALSE(manager->blinkRunning());
    // Stopping the blink is not enough: the colour must also find its way back to white.
    RunSeconds(0.6, kStep);
    EXPECT_FLOAT_EQ(GameplayManager::BorderColor(borderTop).g, 1.0f) << "back to white";
}

TEST_F(BorderBlinkTest, ManyDropsBeforeAFigureGoesShowTheCallout) {
    MakeManager();
    // The counter goes back to 0 after both runs, but only one callout may result: four drops are
    // too few and five are enough.
    for (int drops : {4, 5}) {
        manager->dropCounter = drops;
        manager->OnFigureDestroyed(nullptr);
        EXPECT_EQ(manager->dropCounter, 0);
    }
    EXPECT_EQ(ui->callouts, 1);
}

}  // namespace

namespace {

class PropsTest : public GameplayManagerWorld {};

TEST_F(PropsTest, TheActiveThemeDressesTheField) {
    PassTutorial();
    MakeManager();
    Step(1);
    ASSERT_TRUE(manager->props);
    ASSERT_TRUE(manager->particleSystemEffect);
    ASSERT_TRUE(manager->particleSystemEffect2);
    // Being under the container, the effect moves along when a view shifts the framing.
    EXPECT_TRUE(manager->particleSystemEffect->transform()->IsChildOf(containerObject->transform()));
    EXPECT_FLOAT_EQ(borderBottom->transform()->localScale().x, 1.5f);

    // Kept only to compare addresses; the object is replaced below, so it must not be used through
    // this pointer afterwards.
    engine::GameObject* oldProps = manager->props;
    manager->SetupProps();
    // Gives the replaced props a step to go away before the new ones are checked.
    Step(1);
    EXPECT_TRUE(manager->props);
    EXPECT_NE(manager->props.get(), oldProps) << "props are replaced, not stacked";

    manager->PlayDestructionEffect({0.0f, -4.0f, 0.0f}, {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_TRUE(manager->particleSystemEffect->isPlaying());
    // The emitter itself is moved to the given world height before it plays.
    EXPECT_NEAR(manager->particleSystemEffect->transform()->position().y, -4.0f, 1e-5f);
}

}  // namespace

namespace {

struct MainModeCase {
    int64_t gameMode;
    bool finite;
};

class MainModeTest : public GameplayManagerWorld, public ::testing::WithParamInterface<MainModeCase> {};

TEST_P(MainModeTest, RemoteGameModeChoosesTheMainMode) {
    remote->longs["game_mode"] = GetParam().gameMode;
    PlainMode* finite = engine::GameObject::Create("Finite")->AddComponent<PlainMode>();
    MakeManager({{"Single", 1, -1}}, [finite](GameplayManager& m) { m.gameModeFinite = finite; });
    // Comparing two truths covers both directions: the finite mode must be chosen when expected
    // and must not be otherwise.
    EXPECT_EQ(manager->mainMode.get() == finite, GetParam().finite);
    EXPECT_EQ(manager->gameModeActive.get(), manager->mainMode.get());
    // Classic means that the main mode is active, whichever mode that is, so it holds for the
    // finite one too.
    EXPECT_TRUE(manager->isClassic());
}

// 0 keeps the usual mode, and 7 shows that values other than 1 also select the finite one.
INSTANTIATE_TEST_SUITE_P(Values, MainModeTest,
                         ::testing::Values(MainModeCase{0, false}, MainModeCase{1, true}, MainModeCase{7, true}));

TEST_F(MainModeTest, TheMenuViewMovesOnlyInItsDailyChallengeMode) {
    PassTutorial();
    MakeManager();
    engine::Handle<Figure> top = MakeTowerBrick({-0.1f, LayerCentre(3), -0.1f});
    Step(1);
    const float before = top->transform()->position().y;
    manager->SetMenuView();
    RunSeconds(1.0, kStep);
    EXPECT_FLOAT_EQ(top->transform()->position().y, before);
    EXPECT_FALSE(manager->pausedSpin);

    // The remote value is read at each call, so the same manager now moves the view: the top brick
    // goes to -4.2 + 6 = 1.8 and the turning is paused.
    remote->longs["dc_mode"] = 2;
    manager->SetMenuView();
    RunSeconds(1.0, kStep);
    EXPECT_NEAR(top->transform()->position().y, -4.2f + 6.0f, 1e-3f);
    EXPECT_TRUE(manager->pausedSpin);
}

}  // namespace

namespace {

class FieldCallbacksTest : public GameplayManagerWorld {
protected:
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        PassTutorial();
        MakeManager();
        Step(1);
    }
};

TEST_F(FieldCallbacksTest, ADroppedFigureJoinsTheStackAndLeavesTheSpawnLine) {
    manager->StartNewGame();
    Step(1);
    Figure* hand = manager->figureActive;
    // The border rides on the figure in the hand. It must return to the container at the drop, or
    // it would fall with the figure.
    ASSERT_EQ(borderTop->transform()->parent(), hand->transform());
    manager->eventDrop();
    EXPECT_EQ(hand->transform()->parent(), stackObject->transform());
    EXPECT_EQ(borderTop->transform()->parent(), containerObject->transform());
}

TEST_F(FieldCallbacksTest, TriggersComeBackASecondAfterALoad) {
    Figure* restored = MakeTowerBrick({-0.1f, LayerCentre(0), -0.1f});
    // Set by hand to put the figure in the state of one just restored from a save.
    restored->ignoreTriggers = true;
    manager->EnableTriggers();
    // The two waits enclose the delay of one second: still ignored at 0.9, back at 1.1.
    RunSeconds(0.9, kStep);
    EXPECT_TRUE(restored->ignoreTriggers);
    RunSeconds(0.2, kStep);
    EXPECT_FALSE(restored->ignoreTriggers);
}

TEST_F(FieldCallbacksTest, TheNewThemeSpinHoldsTheTurningWhileItRuns) {
    manager->AnimateNewTheme();
    RunSeconds(0.5, kStep);
    // The same flag marks the game over spin, so code that waits for one spin also waits for the
    // other.
    EXPECT_TRUE(manager->gameOverAnimation);
    RunSeconds(2.4, kStep);
    EXPECT_FALSE(manager->gameOverAnimation);
}

}  // namespace
