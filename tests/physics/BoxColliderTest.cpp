/*
 * Casts rays at box colliders to check that they follow their object's position, rotation, scale,
 * tag and active state. Transforms are changed and queried at once, with no Tick or update call
 * between, so a query has to see the current state by itself. Destroying an object is the
 * exception and needs a Tick.
 */
#include <gtest/gtest.h>

#include <array>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "physics/BoxCollider.h"
#include "physics/Physics.h"
#include "support/TestWorld.h"

namespace physics {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

class BoxColliderTest : public TestWorld {
protected:
    // The base class has to tear the world down first; only then does a collider count above zero
    // mean a leak.
    void TearDown() override {
        TestWorld::TearDown();
        EXPECT_EQ(Physics::DefaultWorld().colliderCount(), 0) << "a collider outlived its object";
    }

    // The tag goes on the object, not on the collider, so tests can see which of the two a hit
    // reports.
    BoxCollider* AddBrick(GameObject* parent, Vector3 localPosition, std::string tag = "Untagged") {
        GameObject* brick = GameObject::Create("brick", parent->transform());
        brick->SetTag(std::move(tag));
        brick->transform()->SetLocalPosition(localPosition);
        BoxCollider* collider = brick->AddComponent<BoxCollider>();
        collider->SetSize({0.2f, 0.2f, 0.2f});
        return collider;
    }

    std::array<RaycastHit, 8> hits;
};

// Each brick is 0.2 wide and sits 0.1 off the axis, so the four meet at the container's centre
// line. A ray starting there along a diagonal enters exactly one of them, at a distance of nearly
// zero.
TEST_F(BoxColliderTest, FollowsItsTurningParentWithoutBeingTold) {
    GameObject* container = GameObject::Create("container");
    const float signs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
    BoxCollider* bricks[4];
    for (int q = 0; q < 4; ++q) bricks[q] = AddBrick(container, {0.1f * signs[q][0], 0.1f, 0.1f * signs[q][1]});
    for (float yaw : {0.0f, 37.0f, 123.0f}) {
        container->transform()->SetLocalRotation(Quaternion::Euler(0, yaw, 0));
        const Vector3 r = container->transform()->right();
        const Vector3 f = container->transform()->forward();
        for (int q = 0; q < 4; ++q) {
            // Built from the container's own axes, so the ray turns with it and must meet the same
            // brick at each yaw.
            const Vector3 diagonal = (r * signs[q][0] + f * signs[q][1]).normalized();
            ASSERT_EQ(Physics::RaycastNonAlloc({0, 0.1f, 0}, diagonal, hits, 1.0f), 1) << "yaw " << yaw;
            EXPECT_EQ(hits[0].collider, bricks[q]) << "yaw " << yaw << " quadrant " << q;
            EXPECT_EQ(hits[0].userData, bricks[q]->gameObject());
            EXPECT_LT(hits[0].distance, 1e-4f);
        }
    }
    // After the move the nearest brick begins at x = 2.8, out of reach for a ray of length 1 from
    // the old centre; brick 0 now stands at x = 3.1.
    container->transform()->SetPositionAndRotation({3, 0, 0}, Quaternion::identity());
    EXPECT_EQ(Physics::RaycastNonAlloc({0, 0.1f, 0}, {1, 0, 1}, hits, 1.0f), 0);
    ASSERT_EQ(Physics::RaycastNonAlloc({3.1f, 1, 0.1f}, {0, -1, 0}, hits, 2.0f), 1);
    EXPECT_EQ(hits[0].collider, bricks[0]);
}

TEST_F(BoxColliderTest, TakesItsObjectsTagUnlessGivenItsOwn) {
    GameObject* root = GameObject::Create("root");
    BoxCollider* floor = AddBrick(root, {0.1f, 0.1f, 0.1f}, "Quad");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.1f, 2, 0.1f}, {0, -1, 0}, hit));
    EXPECT_TRUE(hit.CompareTag("Quad"));
    EXPECT_EQ(hit.collider->tag(), "Quad");
    // A tag set on the collider wins over the object's "Quad" from then on.
    floor->SetTag("Brick");
    ASSERT_TRUE(Physics::Raycast({0.1f, 2, 0.1f}, {0, -1, 0}, hit));
    EXPECT_TRUE(hit.CompareTag("Brick"));
}

TEST_F(BoxColliderTest, SizeAndCentreAreScaledWithTheObject) {
    GameObject* root = GameObject::Create("root");
    BoxCollider* box = AddBrick(root, {0, 0, 0});
    box->SetCenter({0, 1, 0});
    // The scale is set on the parent after the box got its size and centre, so it has to reach
    // both through the hierarchy.
    root->transform()->SetLocalScale({2, 2, 2});
    RaycastHit hit;
    // Centre at y = 2, half height 0.2: the top face is at 2.2.
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
    EXPECT_NEAR(hit.point.y, 2.2f, 1e-5f);
}

TEST_F(BoxColliderTest, LeavesQueriesWhenDisabledDeactivatedOrDestroyed) {
    GameObject* root = GameObject::Create("root");
    BoxCollider* box = AddBrick(root, {0.1f, 0.1f, 0.1f});
    RaycastHit hit;
    const Vector3 above{0.1f, 2, 0.1f};
    ASSERT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit));

    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(above, {0, -1, 0}, hit));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit));

    // Switching off the parent is enough to hide the child's collider, and switching it on brings
    // the collider back without further calls.
    root->SetActive(false);
    EXPECT_FALSE(Physics::Raycast(above, {0, -1, 0}, hit));
    root->SetActive(true);
    EXPECT_TRUE(Physics::Raycast(above, {0, -1, 0}, hit));

    // The count is checked besides the ray, since a collider could be missed by queries and still
    // be registered.
    engine::Destroy(root);
    Tick();
    EXPECT_FALSE(Physics::Raycast(above, {0, -1, 0}, hit));
    EXPECT_EQ(Physics::DefaultWorld().colliderCount(), 0);
}

}  // namespace
}  // namespace physics
