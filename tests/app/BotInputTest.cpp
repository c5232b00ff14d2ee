#include <gtest/gtest.h>

#include <memory>

#include "app/bot/BotOptions.h"
#include "app/bot/BotPlatform.h"
#include "app/bot/BotPointer.h"
#include "engine/Input.h"
#include "support/TestWorld.h"

namespace {

class CountingPlatform final : public engine::Platform {
public:
    explicit CountingPlatform(int& pumps) : pumps_(pumps) {}
    void PumpEvents(engine::Engine&) override { ++pumps_; }

private:
    int& pumps_;
};

class BotInput : public TestWorld {};

// Each frame the platform phase runs: Input's frame flags are reset, then events come.
void PlatformPhase(engine::Platform& platform, engine::Engine& engine) {
    engine::Input::BeginFrame();
    platform.PumpEvents(engine);
}

TEST_F(BotInput, AGestureReachesInputOneEventPerFrameAfterTheRealPlatform) {
    int pumps = 0;
    app::bot::BotPointer pointer;
    app::bot::BotPlatform platform(std::make_unique<CountingPlatform>(pumps), pointer);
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

    PlatformPhase(platform, engine());
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(pumps, 4);
}

TEST_F(BotInput, ATapIsAPressAndAReleaseOnTheNextFrame) {
    app::bot::BotPointer pointer;
    app::bot::BotPlatform platform(nullptr, pointer);
    pointer.Tap({50, 60});
    PlatformPhase(platform, engine());
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_FALSE(engine::Input::GetMouseButtonUp(0));
    PlatformPhase(platform, engine());
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_EQ(engine::Input::mousePosition().y, 60);
}

struct OptionCase {
    std::vector<std::string> args;
    bool enabled;
    int games;
    bool error;
};

TEST(BotOptions, ParsesBotAndGames) {
    const std::vector<OptionCase> cases = {
        {{"--headless"}, false, 0, false},
        {{"--bot"}, true, 0, false},
        {{"--headless", "--bot", "--games", "3"}, true, 3, false},
        {{"--bot", "--games"}, true, 0, true},
        {{"--bot", "--games", "0"}, true, 0, true},
        {{"--bot", "--games", "2x"}, true, 0, true},
        {{"--games", "2"}, false, 2, true},
    };
    for (const OptionCase& c : cases) {
        const auto options = app::bot::ParseBotOptions(c.args);
        std::string joined;
        for (const auto& arg : c.args) joined += arg + " ";
        EXPECT_EQ(options.enabled, c.enabled) << joined;
        if (!c.error) {
            EXPECT_EQ(options.games, c.games) << joined;
        }
        EXPECT_EQ(!options.error.empty(), c.error) << joined << options.error;
    }
}

}  // namespace
