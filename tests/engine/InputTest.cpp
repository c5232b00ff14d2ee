/*
 * Feeds scripted pointer, key and screen-size events into the test world and checks what Input
 * reports frame by frame. For the pointer, a probe component samples the state in its Update
 * during each Tick, and the tests compare the recorded frames afterwards. The key and screen tests
 * read Input directly once Tick has returned. Events are issued before the Tick that is expected
 * to show them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/GameObject.h"
#include "engine/Input.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// What game code sees in Update, frame by frame.
struct PointerProbe : Component {
    struct Seen {
        bool down, held, up, claimed;
        int touches;
        bool operator==(const Seen&) const = default;
    };
    std::vector<Seen> frames;
    bool claimPresses = false;
    void Update() override {
        if (claimPresses && Input::GetMouseButtonDown(0)) Input::ClaimPointer();
        // Sampled after the possible claim above, so the frame that claims a press already records
        // it as claimed.
        frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
                          Input::pointerClaimedByUI(), Input::touchCount()});
    }
};

class InputTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        probe = GameObject::Create("probe")->AddComponent<PointerProbe>();
        // One frame passes before the test proper and whatever it recorded is dropped, so
        // frames[0] is the test's own first frame.
        Tick();
        probe->frames.clear();
    }
    PointerProbe* probe = nullptr;
};

TEST_F(InputTest, PointerFlagsHoldForTheFrameOfTheirEvent) {
    PointerDown({100, 200});
    Tick();
    Tick();
    PointerMove({150, 260});
    Tick();
    EXPECT_EQ(Input::mousePosition(), Vector2(150, 260));
    PointerUp({160, 270});
    Tick();
    Tick();
    using Seen = PointerProbe::Seen;
    // The rows are press, idle, move, release, idle. The touch still counts in the release frame
    // and falls to 0 only one frame later.
    EXPECT_EQ(probe->frames, (std::vector<Seen>{{true, true, false, false, 1},
                                                {false, true, false, false, 1},
                                                {false, true, false, false, 1},
                                                {false, false, true, false, 1},
                                                {false, false, false, false, 0}}));
    EXPECT_FALSE(Input::GetMouseButtonDown(1));
}

TEST_F(InputTest, AClaimedPressStaysTheUIsUntilTheNextPress) {
    probe->claimPresses = true;
    Tap({10, 10});
    probe->claimPresses = false;
    Tap({20, 20});
    // Two taps fill four frames, so each Tap takes two: one for the press and one for the release.
    ASSERT_EQ(probe->frames.size(), 4u);
    EXPECT_TRUE(probe->frames[0].claimed);
    EXPECT_TRUE(probe->frames[1].claimed) << "the release belongs to the same press";
    EXPECT_FALSE(probe->frames[2].claimed);
}

TEST_F(InputTest, KeysReportPressHoldAndRelease) {
    struct Case {
        const char* script;  // d = key down, u = key up, . = nothing; one letter a frame
        std::vector<bool> down, held, up;
    };
    // In "dd.u" the second d arrives while the key is already held and must not give a second down
    // flag, and the key stays held through the idle frame until the u.
    const Case cases[] = {
        {"d.u.", {true, false, false, false}, {true, true, false, false}, {false, false, true, false}},
        {"dd.u", {true, false, false, false}, {true, true, true, false}, {false, false, false, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        std::vector<bool> down, held, up;
        for (const char* s = c.script; *s; ++s) {
            if (*s == 'd') KeyDown(KeyCode::Space);
            if (*s == 'u') KeyUp(KeyCode::Space);
            Tick();
            down.push_back(Input::GetKeyDown(KeyCode::Space));
            held.push_back(Input::GetKey(KeyCode::Space));
            up.push_back(Input::GetKeyUp(KeyCode::Space));
            EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
        }
        EXPECT_EQ(down, c.down);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(up, c.up);
    }
}

TEST_F(InputTest, AScreenSizeMustBePositive) {
    SetScreenSize(720, 1280);
    Tick();
    // Neither value is positive, so the size set a frame earlier has to stand.
    SetScreenSize(0, -5);
    Tick();
    EXPECT_EQ(Input::screenWidth(), 720);
    EXPECT_EQ(Input::screenHeight(), 1280);
}

}  // namespace
}  // namespace engine
