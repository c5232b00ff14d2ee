#include <gtest/gtest.h>

#include <memory>

#include "engine/GameObject.h"
#include "render/MeshBuilder.h"
#include "render/scene/MeshRenderer.h"
#include "support/TestWorld.h"

namespace render {
namespace {

using engine::GameObject;

// A follower and its leader may go in any order, woken or not, and the one left
// behind forgets the other.
class MeshRendererLeaderTest : public TestWorld {
protected:
    MeshRenderer* Add(GameObject* object) { return object->AddComponent<MeshRenderer>(mesh, material); }

    MeshPtr mesh = std::make_shared<const Mesh>(MeshBuilder::Box({1, 1, 1}));
    MaterialPtr material = Material::Create({1, 0, 0});
};

TEST_F(MeshRendererLeaderTest, AFollowerOfALeaderThatGoesStandsAloneAndMayFollowAnother) {
    GameObject* asleep = GameObject::Create("asleep");
    asleep->SetActive(false);
    // Under an inactive parent: never woken, so it goes without its OnDestroy.
    MeshRenderer* sleepingLeader = Add(GameObject::Create("leader", asleep->transform()));
    GameObject* holder = GameObject::Create("holder");
    MeshRenderer* follower = Add(holder);
    follower->FollowPoseOf(sleepingLeader);
    ASSERT_EQ(follower->leader(), sleepingLeader);

    engine::Destroy(sleepingLeader->gameObject());
    Tick();
    EXPECT_EQ(follower->leader(), nullptr);

    MeshRenderer* awakeLeader = Add(holder);
    follower->FollowPoseOf(awakeLeader);
    EXPECT_EQ(follower->leader(), awakeLeader);
    engine::DestroyImmediate(awakeLeader);
    EXPECT_EQ(follower->leader(), nullptr) << "a destroyed leader is no leader, even before it is freed";
    Tick();
    EXPECT_EQ(follower->leader(), nullptr);
}

// Freed renderers' blocks are reused at once: a leader still listing a freed follower
// would unlink the renderer that took its block.
TEST_F(MeshRendererLeaderTest, ALeaderFreedAfterItsFollowerLeavesTheFollowersSuccessorAlone) {
    GameObject* asleep = GameObject::Create("asleep");
    asleep->SetActive(false);
    GameObject* sleepingPieces = GameObject::Create("pieces", asleep->transform());
    MeshRenderer* leader = Add(sleepingPieces);
    MeshRenderer* follower = Add(sleepingPieces);
    follower->FollowPoseOf(leader);
    engine::DestroyImmediate(follower);
    Tick();

    GameObject* holder = GameObject::Create("holder");
    MeshRenderer* successor = Add(holder);
    MeshRenderer* otherLeader = Add(holder);
    successor->FollowPoseOf(otherLeader);
    engine::Destroy(asleep);
    Tick();
    EXPECT_EQ(successor->leader(), otherLeader);
}

}  // namespace
}  // namespace render
