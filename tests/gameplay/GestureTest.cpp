/*
 * Checks how a pointer travel or a key press becomes a drop, flip or rotation, and when the
 * manager lets that gesture through. The first suite feeds travels straight to ClassifyGesture.
 * The second skips input and calls HandleGesture at each tutorial step, comparing the events
 * raised and the step left behind. The third drives whole frames with simulated touches and keys,
 * so the stack's movement, pausing and consent take part too. The last two share the
 * GameplayManagerWorld scene and count events through connected handlers.
 */
#include <string>

#include "GameplayManagerWorld.h"
#include "engine/Input.h"
#include "gameplay/GameplayManagerGesture.h"

namespace {

// The travel is in screen units with positive dy meaning up. The clockwise value is compared only
// when the expected kind is Rotate.
struct ClassifyCase {
    float dx;
    float dy;
    GestureKind kind;
    bool clockwise;
};

class ClassifyGestureTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyGestureTest, FirstMatchingRuleWins) {
    const ClassifyCase& c = GetParam();
    Gesture gesture = ClassifyGesture({c.dx, c.dy}, GameplayManager::INPUT_GAP);
    EXPECT_EQ(gesture.kind, c.kind) << c.dx << ", " << c.dy;
    if (c.kind == GestureKind::Rotate) {
        EXPECT_EQ(gesture.clockwise, c.clockwise);
    }
}

// The gap is 10, and both of its sides are covered: a sideways travel of 9 still counts as a tap,
// exactly 10 gives nothing, and 11 turns. Past the gap the larger axis decides, so (30, 40) flips
// although 30 alone would turn. The tie (12, -12) is not sideways, and as it points down it drops.
INSTANTIATE_TEST_SUITE_P(
    Travels, ClassifyGestureTest,
    ::testing::Values(ClassifyCase{0.0f, 0.0f, GestureKind::Drop, false},      // a tap
                      ClassifyCase{9.0f, 10.0f, GestureKind::Drop, false},     // under the gap both ways
                      ClassifyCase{10.0f, 0.0f, GestureKind::None, false},     // exactly the gap sideways
                      ClassifyCase{-10.0f, 5.0f, GestureKind::None, false},
                      ClassifyCase{11.0f, 0.0f, GestureKind::Rotate, true},
                      ClassifyCase{-40.0f, 12.0f, GestureKind::Rotate, false},
                      ClassifyCase{30.0f, 40.0f, GestureKind::Flip, false},    // more up than sideways
                      ClassifyCase{0.0f, 11.0f, GestureKind::Flip, false},
                      ClassifyCase{5.0f, -30.0f, GestureKind::Drop, false},
                      ClassifyCase{12.0f, -12.0f, GestureKind::Drop, false}));  // |dx| = |dy|: not sideways

// Which events a gesture raised, and the step it left.
struct Raised {
    int drops = 0;
    int flips = 0;
    std::vector<bool> rotations;
};

// One row: the tutorial step to start from, the gesture made, the step expected afterwards and how
// many events of each sort it raises.
struct TutorialCase {
    const char* name;
    GameplayManager::FtueStep from;
    GestureKind kind;
    bool clockwise;
    GameplayManager::FtueStep to;
    int drops;
    int flips;
    int rotations;
};

using Step = GameplayManager::FtueStep;

class TutorialGateTest : public GameplayManagerWorld, public ::testing::WithParamInterface<TutorialCase> {
protected:
    // Handlers are connected after the manager is made, so events raised while it wakes are not
    // counted.
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        MakeManager();
        connections.push_back(manager->eventDrop.Connect([this] { ++raised.drops; }));
        connections.push_back(manager->eventFlip.Connect([this] { ++raised.flips; }));
        connections.push_back(manager->eventRotate.Connect([this](bool cw) { raised.rotations.push_back(cw); }));
    }

    // Declared before the connections, so it is destroyed after them and outlives the handlers
    // that write to it.
    Raised raised;
    std::vector<engine::Connection> connections;
};

// The step is written directly, so each row tests one transition without playing through the
// earlier ones.
TEST_P(TutorialGateTest, OnlyTheStepsGestureAdvances) {
    const TutorialCase& c = GetParam();
    manager->ftueStep = c.from;
    manager->HandleGesture(c.kind, c.clockwise);

    EXPECT_EQ(manager->ftueStep, c.to);
    EXPECT_EQ(raised.drops, c.drops);
    EXPECT_EQ(raised.flips, c.flips);
    // Must be an ASSERT: the element read below exists only if the size matched.
    ASSERT_EQ(static_cast<int>(raised.rotations.size()), c.rotations);
    if (c.rotations) {
        EXPECT_EQ(raised.rotations[0], c.clockwise);
    }
    // A refused gesture leaves the step as it was, so the screen is checked only when the step
    // changed.
    if (c.to != c.from) {
        ASSERT_FALSE(ui->steps.empty());
        EXPECT_EQ(ui->steps.back(), static_cast<int>(c.to));
    }
    // Only finishing the last step stores the passed flag. Rows that start at Completed never went
    // through Flip, so the flag stays unset. Step:: finds the enum alias although the fixture has
    // a method called Step, because lookup before :: ignores functions.
    EXPECT_EQ(GameplayManager::ftuePassed(), c.to == Step::Completed && c.from == Step::Flip);
}

// The rows follow the chain Drop, RotateClockwise, RotateClockwiseR, Flip, Completed. At each
// tutorial step the expected gesture raises its event and advances, and the wrong ones tried raise
// nothing. At Completed all three kinds pass and the step stays.
INSTANTIATE_TEST_SUITE_P(
    Steps, TutorialGateTest,
    ::testing::Values(
        TutorialCase{"dropAdvances", Step::Drop, GestureKind::Drop, false, Step::RotateClockwise, 1, 0, 0},
        TutorialCase{"flipInDrop", Step::Drop, GestureKind::Flip, false, Step::Drop, 0, 0, 0},
        TutorialCase{"turnInDrop", Step::Drop, GestureKind::Rotate, true, Step::Drop, 0, 0, 0},
        TutorialCase{"clockwise", Step::RotateClockwise, GestureKind::Rotate, true, Step::RotateClockwiseR, 0, 0, 1},
        TutorialCase{"leftInClockwise", Step::RotateClockwise, GestureKind::Rotate, false, Step::RotateClockwise, 0,
                     0, 0},
        TutorialCase{"dropInClockwise", Step::RotateClockwise, GestureKind::Drop, false, Step::RotateClockwise, 0, 0,
                     0},
        TutorialCase{"counter", Step::RotateClockwiseR, GestureKind::Rotate, false, Step::Flip, 0, 0, 1},
        TutorialCase{"rightInCounter", Step::RotateClockwiseR, GestureKind::Rotate, true, Step::RotateClockwiseR, 0,
                     0, 0},
        TutorialCase{"flipEnds", Step::Flip, GestureKind::Flip, false, Step::Completed, 0, 1, 0},
        TutorialCase{"dropInFlip", Step::Flip, GestureKind::Drop, false, Step::Flip, 0, 0, 0},
        TutorialCase{"playDrop", Step::Completed, GestureKind::Drop, false, Step::Completed, 1, 0, 0},
        TutorialCase{"playFlip", Step::Completed, GestureKind::Flip, false, Step::Completed, 0, 1, 0},
        TutorialCase{"playTurn", Step::Completed, GestureKind::Rotate, false, Step::Completed, 0, 0, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// The flag set here is the game's own completed, which is separate from the tutorial step of the
// same name.
TEST_F(TutorialGateTest, NothingIsRaisedOnceTheGameIsCompleted) {
    manager->completed = true;
    for (GestureKind kind : {GestureKind::Drop, GestureKind::Flip, GestureKind::Rotate}) {
        manager->HandleGesture(kind, true);
    }
    EXPECT_EQ(raised.drops + raised.flips + static_cast<int>(raised.rotations.size()), 0);
    EXPECT_EQ(manager->dropCounter, 0);
}

// The pointer and the keyboard reach the same gestures through the frame.
class PointerInputTest : public GameplayManagerWorld {
protected:
    // The game is marked in progress directly instead of through StartNewGame. One step runs with
    // the new speed before the handlers connect, so the tests start with a moving stack and zero
    // counts.
    void SetUp() override {
        GameplayManagerWorld::SetUp();
        PassTutorial();
        MakeManager();
        mode->isGameInProgress = true;
        manager->speedTarget = 1.0f;
        Step(1);
        connections.push_back(manager->eventDrop.Connect([this] { ++drops; }));
        connections.push_back(manager->eventRotate.Connect([this](bool cw) { turns.push_back(cw); }));
    }

    int drops = 0;
    std::vector<bool> turns;
    std::vector<engine::Connection> connections;
};

// The pointer is still down in the second frame, yet the stack rises again: only the frame where
// the touch begins holds it back.
TEST_F(PointerInputTest, TheFrameATouchBeginsDoesNotRaiseTheStack) {
    const float before = stackObject->transform()->position().y;
    PointerDown({100.0f, 100.0f});
    Tick();
    EXPECT_FLOAT_EQ(stackObject->transform()->position().y, before);
    Tick();
    EXPECT_GT(stackObject->transform()->position().y, before);
}

// The swipe travels (60, 10), mostly sideways and to the right, so it turns clockwise. The tap
// travels nothing and drops.
TEST_F(PointerInputTest, SwipesAndTapsRaiseTheirEvents) {
    Swipe({100.0f, 100.0f}, {160.0f, 110.0f});
    Tap({200.0f, 200.0f});
    EXPECT_EQ(turns, std::vector<bool>{true});
    EXPECT_EQ(drops, 1);
    EXPECT_EQ(manager->dropCounter, 1);
}

// Left turns counter-clockwise and Right clockwise, while Space and Down both drop, which gives
// two drops before the pause. The count must still be two after Space is pressed again.
TEST_F(PointerInputTest, KeysTurnDropAndPause) {
    PressKey(engine::KeyCode::Left);
    PressKey(engine::KeyCode::Right);
    PressKey(engine::KeyCode::Space);
    PressKey(engine::KeyCode::Down);
    EXPECT_EQ(turns, (std::vector<bool>{false, true}));
    EXPECT_EQ(drops, 2);

    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(manager->paused);
    EXPECT_EQ(ui->pauseMenus, 1);
    PressKey(engine::KeyCode::Space);
    EXPECT_EQ(drops, 2) << "no gestures while paused";
}

// The step after Destroy lets the removal finish, so that UIRoot::main is really null. Escape must
// then work as a toggle, since there is no menu to resume from.
TEST_F(PointerInputTest, EscapeResumesWhenNoScreenCan) {
    engine::Destroy(ui->gameObject());
    Step(1);
    ASSERT_EQ(UIRoot::main, nullptr);
    PressKey(engine::KeyCode::Escape);
    EXPECT_TRUE(manager->paused);
    PressKey(engine::KeyCode::Escape);
    EXPECT_FALSE(manager->paused);
}

// Consent is withdrawn after SetUp had accepted it; both the pointer path and the key path must be
// blocked. TearDown restores Accepted.
TEST_F(PointerInputTest, NoGesturesWhileConsentIsPending) {
    Zentro::GDPR::SetState(Zentro::GDPR::State::None);
    Tap({200.0f, 200.0f});
    PressKey(engine::KeyCode::Space);
    EXPECT_EQ(drops, 0);
}

}  // namespace
