#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/StillSubtrees.h"
#include "engine/Transform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class StillSubtreesTest : public TestWorld {};

// A tower kept in its stack's frame: the figures standing still are told from the one
// whose brick moved, from the one that got a new brick and from the one put in since.
TEST_F(StillSubtreesTest, ChildrenBelowWhichSomethingChangedAreNotStill) {
    Transform* stack = GameObject::Create("stack")->transform();
    Transform* standing = GameObject::Create("standing", stack)->transform();
    Transform* shaken = GameObject::Create("shaken", stack)->transform();
    Transform* joined = GameObject::Create("joined", stack)->transform();
    Transform* brick = GameObject::Create("brick", shaken)->transform();
    Transform* piece = GameObject::Create("piece", brick)->transform();
    Transform* loose = GameObject::Create("loose")->transform();
    EXPECT_EQ(piece->LinkBelow(*stack), shaken);
    EXPECT_EQ(shaken->LinkBelow(*stack), shaken);
    EXPECT_EQ(piece->LinkBelow(*loose), nullptr);

    const uint64_t since = Transform::GlobalChangeCount();
    stack->Translate({0, 1, 0});  // the frame's own move is no change below it
    piece->SetLocalPosition({0, 0.1f, 0});
    loose->SetParent(joined);
    Transform* late = GameObject::Create("late", stack)->transform();

    StillSubtrees still;
    still.Refresh(*stack, since);
    EXPECT_TRUE(still.Holds(standing));
    EXPECT_FALSE(still.Holds(shaken)) << "a piece two links down moved";
    EXPECT_FALSE(still.Holds(joined)) << "it gained a child";
    EXPECT_FALSE(still.Holds(late)) << "put in since";
    EXPECT_FALSE(still.Holds(nullptr));

    // Losing a child shows on the one it left.
    const uint64_t later = Transform::GlobalChangeCount();
    brick->SetParent(standing);
    still.Refresh(*stack, later);
    EXPECT_FALSE(still.Holds(shaken));
    EXPECT_FALSE(still.Holds(standing));
    EXPECT_TRUE(still.Holds(joined));

    // Nothing below the frame changed: every child is still, but never a null one.
    stack->Rotate({0, 10, 0});
    still.Refresh(*stack, Transform::GlobalChangeCount());
    for (const Transform* child : {standing, shaken, joined, late}) EXPECT_TRUE(still.Holds(child));
    EXPECT_FALSE(still.Holds(nullptr));
}

}  // namespace
}  // namespace engine
