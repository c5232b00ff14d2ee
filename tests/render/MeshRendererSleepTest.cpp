/*
 * Checks what MeshRenderers draw after being disabled, changed and enabled again, using a
 * RenderSystem on a NullRenderer so that no display is needed. The tests change a component or its
 * object, run frames, and compare three views of the result: the component's own visibility and
 * id, the number of slots in the render world, and the instances Drawn collects from it. The
 * system is started after the base fixture's SetUp and stopped before its TearDown, and one test
 * swaps it for a new one halfway through.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "render/MeshBuilder.h"
#include "render/Renderer.h"
#include "render/scene/CameraComponent.h"
#include "render/scene/MeshRenderer.h"
#include "render/scene/RenderSystem.h"
#include "support/TestWorld.h"

namespace render {
namespace {

using engine::GameObject;
using engine::Vector3;

// Pooled visuals sleep (disabled) and wake (enabled) again, often after being moved
// while asleep; the renderer keeps its world slot meanwhile.
class MeshRendererSleepTest : public TestWorld {
protected:
    void SetUp() override {
        TestWorld::SetUp();
        StartSystem();
    }

    void TearDown() override {
        StopSystem();
        TestWorld::TearDown();
    }

    // Also called in the middle of a test, after StopSystem. The picture is square with a half
    // height of 5, so objects near the origin are in view up to about 5 units to each side.
    void StartSystem() {
        system = std::make_unique<RenderSystem>(std::make_unique<NullRenderer>(), nullptr, 100, 100);
        engine().AddSystem(*system);
        GameObject* eye = GameObject::Create("Camera");
        eye->transform()->SetLocalPosition({0, 0, -10});
        eye->AddComponent<CameraComponent>()->orthographicSize = 5;
    }

    // Does nothing when no system is running, so TearDown may follow a test that has stopped it
    // already. The engine was handed a reference, so the system must be removed there before it is
    // freed.
    void StopSystem() {
        if (!system) return;
        engine().RemoveSystem(*system);
        system.reset();
    }

    // Makes a new material on each call, so two cubes of the same mesh still differ in material.
    MeshRenderer* AddCube(GameObject* object, const MeshPtr& mesh) {
        return object->AddComponent<MeshRenderer>(mesh, Material::Create({1, 0, 0}));
    }

    // Every instance the world would draw now, in no particular order.
    std::vector<engine::Matrix4x4> Drawn() {
        // Prepares the world again for the main camera as it is now, so the result does not depend
        // on what the last frame left in the batches.
        Camera camera = system->mainCamera()->Snapshot();
        system->world().Prepare(camera, PrepareFor::Drawing);
        std::vector<engine::Matrix4x4> drawn;
        for (const RenderBatch* batch : system->world().DrawOrder())
            for (const InstanceData& instance : batch->instances) drawn.push_back(instance.matrix);
        return drawn;
    }

    MeshPtr box = std::make_shared<const Mesh>(MeshBuilder::Box());
    std::unique_ptr<RenderSystem> system;
};

TEST_F(MeshRendererSleepTest, AWokenRendererDrawsWhereItWasMovedWhileAsleepInItsOldSlot) {
    GameObject* object = GameObject::Create("Cube");
    MeshRenderer* cube = AddCube(object, box);
    RunFrames(1);
    // Read after a frame has run and while the cube is awake, as the id is not valid during sleep.
    const RendererId slot = cube->rendererId();
    const size_t slots = system->world().rendererCount();
    // The third place is out of view and the fourth back in it, so a cube woken unseen must also
    // keep its slot and turn up again later.
    for (float x : {1.0f, -2.0f, 30.0f, 0.5f}) {
        cube->SetEnabled(false);
        // Checked before a frame runs: disabling has to take effect by itself, not at the next
        // update.
        EXPECT_FALSE(cube->isVisible()) << "asleep, at once";
        EXPECT_FALSE(cube->rendererId().valid());
        object->transform()->SetLocalPosition({x, 0, 0});
        RunFrames(2);
        EXPECT_TRUE(Drawn().empty()) << "asleep at x=" << x;
        cube->SetEnabled(true);
        RunFrames(1);
        const bool inView = x < 5;
        EXPECT_EQ(cube->isVisible(), inView) << "woken at x=" << x;
        const std::vector<engine::Matrix4x4> drawn = Drawn();
        // Stops the test on a wrong count, so that drawn[0] below exists.
        ASSERT_EQ(drawn.size(), inView ? 1u : 0u) << "woken at x=" << x;
        if (inView) {
            EXPECT_EQ(drawn[0].m, object->transform()->localToWorldMatrix().m) << "woken at x=" << x;
        }
        EXPECT_EQ(cube->rendererId(), slot) << "the slot kept while asleep is taken back";
        // An unchanged count shows that waking took no second slot beside the old one.
        EXPECT_EQ(system->world().rendererCount(), slots);
    }
}

TEST_F(MeshRendererSleepTest, FollowersHideWhileTheirLeaderSleepsAndComeBackAtItsNewPose) {
    GameObject* body = GameObject::Create("Body");
    MeshRenderer* leader = AddCube(body, box);
    MeshRenderer* outline = AddCube(GameObject::Create("Outline", body->transform()), box);
    // The outline has no offset from the body, so leader and follower share one matrix, which the
    // last check relies on.
    outline->FollowPoseOf(leader);
    RunFrames(1);
    ASSERT_EQ(Drawn().size(), 2u);
    leader->SetEnabled(false);
    EXPECT_FALSE(outline->isVisible()) << "a follower hides with its leader at once";
    // Moved while the leader sleeps; y = 2 is still in view, so an empty result below comes from
    // the sleep and not from the place.
    body->transform()->SetLocalPosition({0, 2, 0});
    RunFrames(1);
    EXPECT_TRUE(Drawn().empty());
    leader->SetEnabled(true);
    RunFrames(1);
    EXPECT_TRUE(outline->isVisible());
    const std::vector<engine::Matrix4x4> drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    for (const engine::Matrix4x4& matrix : drawn) EXPECT_EQ(matrix.m, body->transform()->localToWorldMatrix().m);
}

TEST_F(MeshRendererSleepTest, WhatChangedWhileAsleepIsDrawnAndDestroyingASleeperFreesItsSlot) {
    GameObject* object = GameObject::Create("Cube");
    MeshRenderer* cube = AddCube(object, box);
    RunFrames(1);
    cube->SetEnabled(false);
    auto wide = std::make_shared<const Mesh>(MeshBuilder::Box({4, 1, 1}));
    // The old slot was made for the box mesh, so waking must bring the new mesh into the world,
    // not just show the slot again.
    cube->SetMesh(wide);
    cube->SetEnabled(true);
    RunFrames(1);
    // Exactly one instance, so the loop below finds one batch to check; without this it could pass
    // by finding none.
    ASSERT_EQ(Drawn().size(), 1u);
    for (const RenderBatch* batch : system->world().DrawOrder())
        if (!batch->instances.empty()) {
            EXPECT_EQ(batch->mesh, wide) << "drawn with the mesh given while asleep";
        }
    // Counted while the cube is awake. Sleeping alone keeps the slot, so the drop by one below has
    // to come from the destruction.
    const size_t slots = system->world().rendererCount();
    cube->SetEnabled(false);
    engine::Destroy(object);
    // Destroy is not immediate; the frame lets it take effect before slots are counted.
    RunFrames(1);
    EXPECT_EQ(system->world().rendererCount(), slots - 1);
}

// A pooled visual re-dressed while asleep: the leader and its follower take new meshes
// and a new material, then wake where the body was moved meanwhile. No hidden slot of
// the old look may stay behind in the world.
TEST_F(MeshRendererSleepTest, ALeaderAndFollowerRedressedWhileAsleepWakeInTheNewLookWithoutLeftoverSlots) {
    GameObject* body = GameObject::Create("Body");
    MeshRenderer* leader = AddCube(body, box);
    MeshRenderer* piece = AddCube(body, box);
    piece->FollowPoseOf(leader);
    RunFrames(1);
    const size_t slots = system->world().rendererCount();
    auto wide = std::make_shared<const Mesh>(MeshBuilder::Box({2, 1, 1}));
    auto thin = std::make_shared<const Mesh>(MeshBuilder::Box({0.5f, 1, 1}));
    const MaterialPtr green = Material::Create({0, 1, 0});
    // The first round changes both meshes and the material, the second goes back to the box mesh
    // and keeps the green. A slot left behind in either round would raise the count above the one
    // taken at the start.
    for (int round = 0; round < 2; ++round) {
        // Puts both renderers to sleep together through their object, where the other tests
        // disable a single component.
        body->SetActive(false);
        leader->SetMesh(round == 0 ? wide : box);
        piece->SetMesh(round == 0 ? thin : box);
        leader->SetSharedMaterial(green);
        piece->SetSharedMaterial(green);
        body->transform()->SetLocalPosition({static_cast<float>(round + 1), 0, 0});
        body->SetActive(true);
        RunFrames(1);
        EXPECT_EQ(system->world().rendererCount(), slots) << "round " << round;
        EXPECT_TRUE(piece->isVisible()) << "the follower found its leader's new slot";
        ASSERT_EQ(Drawn().size(), 2u) << "round " << round;
        std::vector<const Mesh*> drawnMeshes;
        for (const RenderBatch* batch : system->world().DrawOrder()) {
            for (const InstanceData& instance : batch->instances) {
                drawnMeshes.push_back(batch->mesh.get());
                EXPECT_EQ(instance.matrix.m, body->transform()->localToWorldMatrix().m) << "round " << round;
            }
        }
        std::vector<const Mesh*> expected = round == 0 ? std::vector<const Mesh*>{wide.get(), thin.get()}
                                                       : std::vector<const Mesh*>{box.get(), box.get()};
        // Draw order is not part of the check, so both lists are sorted by address. They stay
        // lists rather than sets because the second round expects the same mesh twice.
        std::sort(drawnMeshes.begin(), drawnMeshes.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(drawnMeshes, expected) << "round " << round;
    }
}

// A slot kept in a world that has gone must not be taken for one of the next world's.
TEST_F(MeshRendererSleepTest, ASleeperWokenUnderANewRenderSystemGetsASlotOfItsOwn) {
    GameObject* sleeper = GameObject::Create("Sleeper");
    MeshRenderer* cube = AddCube(sleeper, box);
    RunFrames(1);
    cube->SetEnabled(false);
    // The cube sleeps through the change of systems, holding a slot from the world that is about
    // to go.
    StopSystem();
    StartSystem();
    // Added before the sleeper wakes, so that the new world already has a slot which an outdated
    // id could be mistaken for.
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetLocalPosition({1, 0, 0});
    AddCube(other, box);
    RunFrames(1);
    cube->SetEnabled(true);
    RunFrames(1);
    // Two instances and two slots: had the sleeper taken over the other cube's slot, there would
    // be one.
    EXPECT_EQ(Drawn().size(), 2u);
    EXPECT_EQ(system->world().rendererCount(), 2u);
}

}  // namespace
}  // namespace render
