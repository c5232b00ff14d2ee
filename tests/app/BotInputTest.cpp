/*
 * Checks how gestures queued on a BotPointer come out as mouse state in Input when a BotPlatform
 * pumps events. Each test queues one gesture, then steps frames by hand through PlatformPhase and
 * looks at the button flags and position after each. One test wraps a counting platform, the other
 * wraps none.
 */
#include <gtest/gtest.h>

#include <memory>

#include "app/bot/BotPlatform.h"
#include "app/bot/BotPointer.h"
#include "engine/Input.h"
#include "support/TestWorld.h"

namespace {

class CountingPlatform final : public engine::Platform {
public:
    // The count lives in the test, since the platform itself is moved into the BotPlatform.
    explicit CountingPlatform(int& pumps) : pumps_(pumps) {}
    void PumpEvents(engine::Engine&) override { ++pumps_; }

private:
    int& pumps_;
};

class BotInput : public TestWorld {};

// Each frame the platform phase runs: Input's frame flags are reset, then events come.
void PlatformPhase(engine::Platform& platform, engine::Engine& engine) {
    // Must come before the pump: the down and up flags last one frame, and resetting them
    // afterwards would wipe the event just delivered.
    engine::Input::BeginFrame();
    platform.PumpEvents(engine);
}

TEST_F(BotInput, AGestureReachesInputOneEventPerFrameAfterTheRealPlatform) {
    int pumps = 0;
    app::bot::BotPointer pointer;
    app::bot::BotPlatform platform(std::make_unique<CountingPlatform>(pumps), pointer);
    // This swipe takes three frames: press at x 100, move to the midpoint (100 + 260) / 2 = 180,
    // release at 260.
    pointer.Swipe({100, 100}, {260, 100});
    EXPECT_FALSE(pointer.idle());

    PlatformPhase(platform, engine());
    EXPECT_EQ(pumps, 1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_EQ(engine::Input::mousePosition().x, 100);

    PlatformPhase(platform, engine());
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::mousePosition().x, 180);

    PlatformPhase(platform, engine());
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::mousePosition().x, 260);
    EXPECT_TRUE(pointer.idle());

    // With the gesture used up, the frame brings no new release, yet the wrapped platform is still
    // pumped, making four.
    PlatformPhase(platform, engine());
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(pumps, 4);
}

TEST_F(BotInput, ATapIsAPressAndAReleaseOnTheNextFrame) {
    app::bot::BotPointer pointer;
    // A null inner platform is allowed; the pointer's events arrive all the same.
    app::bot::BotPlatform platform(nullptr, pointer);
    pointer.Tap({50, 60});
    PlatformPhase(platform, engine());
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
    PlatformPhase(platform, engine());
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::mousePosition().y, 60);
}

}  // namespace
