/*
 * Walks one sequence of announcing, destroying and withdrawing transforms, and checks after each
 * step which one is current and, for most steps, that the version has moved on. Later steps depend
 * on the earlier ones.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/ReferenceFrame.h"
#include "engine/Transform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class ReferenceFrameTest : public TestWorld {};

TEST_F(ReferenceFrameTest, TheNewestAnnouncedFrameStillAliveIsCurrent) {
    Transform* old = GameObject::Create("old")->transform();
    Transform* fresh = GameObject::Create("fresh")->transform();
    ReferenceFrame::Announce(*old);
    EXPECT_EQ(ReferenceFrame::current(), old);
    const uint64_t first = ReferenceFrame::version();
    ReferenceFrame::Announce(*fresh);
    EXPECT_EQ(ReferenceFrame::current(), fresh);
    EXPECT_GT(ReferenceFrame::version(), first);

    // Destroyed without a word: the older one takes over, and nothing dangles.
    const uint64_t beforeLoss = ReferenceFrame::version();
    // The version is read before the loss, so the check below shows that a destroyed frame counts
    // as a change without any Withdraw.
    Destroy(fresh->gameObject());
    Tick();
    EXPECT_EQ(ReferenceFrame::current(), old);
    EXPECT_GT(ReferenceFrame::version(), beforeLoss);

    ReferenceFrame::Withdraw(*old);
    EXPECT_EQ(ReferenceFrame::current(), nullptr);
    const uint64_t settled = ReferenceFrame::version();
    EXPECT_EQ(ReferenceFrame::version(), settled) << "reading it again changes nothing";
}

}  // namespace
}  // namespace engine
