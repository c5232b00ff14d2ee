#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "Lcg.h"
#include "physics/PhysicsWorld.h"
#include "physics/RayBoxIntersection.h"

namespace physics {
namespace {

using engine::Quaternion;
using engine::Vector3;

struct Placed {
    Vector3 center;
    Vector3 halfExtents;
};

// The same boxes, added in the same order, to a world that takes the shortcuts for
// vertical rays and to one that never does.
struct Twins {
    PhysicsWorld fast{WorldSettings{}};
    PhysicsWorld general{WorldSettings{.verticalShortcuts = false}};
    std::vector<Placed> placed;
    std::vector<int> keptLoose;
    int userData[1] = {};

    void Add(const BoxDef& def) {
        const ColliderId a = fast.AddBox(def);
        const ColliderId b = general.AddBox(def);
        ASSERT_EQ(a, b);
        placed.push_back({def.center, def.halfExtents});
    }
    void KeepLoose(int index) {
        keptLoose.push_back(index);
        fast.SetKeptLoose({static_cast<std::uint32_t>(index), 0}, true);
        general.SetKeptLoose({static_cast<std::uint32_t>(index), 0}, true);
    }
    void SetFrame(const Vector3& position, const Quaternion& rotation) {
        fast.SetFramePose(position, rotation);
        general.SetFramePose(position, rotation);
    }
};

bool SameBits(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }
bool SameBits(const Vector3& a, const Vector3& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

std::string Describe(const Vector3& origin, const Vector3& direction, int capacity, float maxDistance) {
    return "ray from (" + std::to_string(origin.x) + ", " + std::to_string(origin.y) + ", " + std::to_string(origin.z) +
           ") along (" + std::to_string(direction.x) + ", " + std::to_string(direction.y) + ", " +
           std::to_string(direction.z) + "), " + std::to_string(capacity) + " slots, max " +
           std::to_string(maxDistance);
}

// Every hit, in the same order, down to the last bit of each number.
void ExpectSameAnswers(Twins& twins, const Vector3& origin, const Vector3& direction, int capacity, float maxDistance,
                       int& hitsSeen) {
    std::array<RaycastHit, 12> fastHits;
    std::array<RaycastHit, 12> generalHits;
    const std::span<RaycastHit> fastSpan(fastHits.data(), static_cast<std::size_t>(capacity));
    const std::span<RaycastHit> generalSpan(generalHits.data(), static_cast<std::size_t>(capacity));
    const int fastCount = twins.fast.RaycastNonAlloc(origin, direction, fastSpan, maxDistance);
    const int generalCount = twins.general.RaycastNonAlloc(origin, direction, generalSpan, maxDistance);
    SCOPED_TRACE(Describe(origin, direction, capacity, maxDistance));
    ASSERT_EQ(fastCount, generalCount);
    hitsSeen += fastCount;
    for (int i = 0; i < fastCount; ++i) {
        const RaycastHit& a = fastHits[static_cast<std::size_t>(i)];
        const RaycastHit& b = generalHits[static_cast<std::size_t>(i)];
        SCOPED_TRACE("hit " + std::to_string(i));
        EXPECT_EQ(a.colliderId, b.colliderId);
        EXPECT_TRUE(SameBits(a.distance, b.distance)) << a.distance << " vs " << b.distance;
        EXPECT_TRUE(SameBits(a.point, b.point));
        EXPECT_TRUE(SameBits(a.normal, b.normal));
        EXPECT_EQ(a.userData, b.userData);
        EXPECT_EQ(a.tag, b.tag);
    }
}

// A tower-like stack: bricks of a cell's width on the grid's lines, turned by
// quarter turns, faces touching, some overlapping exactly (ties), a few turned
// freely, a floor too big for the grid and a couple of bricks kept loose.
void BuildTower(Twins& twins, Lcg& rng) {
    twins.Add({.center = {0.0f, -0.6f, 0.0f}, .halfExtents = {3.0f, 0.1f, 3.0f}, .tag = "Floor"});
    for (int i = 0; i < 90; ++i) {
        const float x = 0.1f * static_cast<float>(rng.Below(9) - 4);
        const float z = 0.1f * static_cast<float>(rng.Below(9) - 4);
        const float y = 0.1f * static_cast<float>(rng.Below(30) - 4);
        const bool freeTurn = i % 9 == 0;
        const Quaternion rotation =
            freeTurn ? Quaternion::Euler(rng.Uniform(0, 360), rng.Uniform(0, 360), rng.Uniform(0, 360))
                     : Quaternion::Euler(0.0f, 90.0f * static_cast<float>(rng.Below(4)), 0.0f);
        const Vector3 half = i % 4 == 0 ? Vector3{0.1f, 0.05f, 0.1f} : Vector3{0.1f, 0.1f, 0.1f};
        twins.Add({.center = {x, y, z}, .rotation = rotation, .halfExtents = half, .tag = i % 2 ? "Brick" : "Other",
                   .userData = i % 3 == 0 ? twins.userData : nullptr});
    }
    // An exact copy of an earlier brick: two boxes met at the same distance.
    twins.Add({.center = twins.placed[5].center, .halfExtents = twins.placed[5].halfExtents, .tag = "Brick"});
    twins.KeepLoose(7);
    twins.KeepLoose(8);
}

// Origins where the rounding cases live: on cell boundaries, on a box's faces,
// inside boxes, and anywhere.
Vector3 PickOrigin(const Twins& twins, Lcg& rng) {
    const Placed& box = twins.placed[static_cast<std::size_t>(rng.Below(static_cast<int>(twins.placed.size())))];
    const Placed& loose = twins.placed[static_cast<std::size_t>(twins.keptLoose[static_cast<std::size_t>(rng.Below(2))])];
    const Placed& edged = rng.Below(2) ? loose : box;
    switch (rng.Below(6)) {
        case 4:
            // Just inside a corner: only the box's own test may turn such a ray away.
            return {edged.center.x - edged.halfExtents.x + rng.Uniform(0.0f, 0.01f), edged.center.y + 0.3f,
                    edged.center.z - edged.halfExtents.z + rng.Uniform(0.0f, 0.01f)};
        case 0:
            return {0.2f * static_cast<float>(rng.Below(9) - 4), 0.2f * static_cast<float>(rng.Below(20) - 5),
                    0.2f * static_cast<float>(rng.Below(9) - 4)};
        case 1: return {box.center.x + box.halfExtents.x, box.center.y + box.halfExtents.y, box.center.z};
        case 2: return {rng.Uniform(-0.5f, 0.5f), box.center.y + box.halfExtents.y, rng.Uniform(-0.5f, 0.5f)};
        case 3: return box.center;
        default: return {rng.Uniform(-0.6f, 0.6f), rng.Uniform(-1.0f, 3.5f), rng.Uniform(-0.6f, 0.6f)};
    }
}

Vector3 PickDirection(Lcg& rng) {
    switch (rng.Below(6)) {
        case 0:
        case 1: return Vector3::down();
        case 2: return Vector3::up();
        case 3: return {0.0f, -2.5f, 0.0f};
        case 4: return {rng.Uniform(-0.01f, 0.01f), -1.0f, 0.0f};
        default: return {rng.Uniform(-1, 1), rng.Uniform(-1, 1), rng.Uniform(-1, 1)};
    }
}

// Unbounded, anything, or exactly as far as some box's top face lies below the origin
// (a hit exactly at the limit counts, and is easily lost at a cell's edge).
float PickMaxDistance(const Twins& twins, const Vector3& worldOrigin, Lcg& rng) {
    switch (rng.Below(3)) {
        case 0: return std::numeric_limits<float>::infinity();
        case 1: return rng.Uniform(0.0f, 2.0f);
        default: {
            const Placed& box = twins.placed[static_cast<std::size_t>(rng.Below(static_cast<int>(twins.placed.size())))];
            const float below = twins.fast.WorldToFramePoint(worldOrigin).y - (box.center.y + box.halfExtents.y);
            return below >= 0.0f ? below : 1.0f;
        }
    }
}

struct FrameCase {
    const char* name;
    Vector3 position;
    Quaternion rotation;
    // World rays straight down run straight down in the frame too, so the shortcuts are taken.
    bool keepsDownVertical;
};

bool VerticalInFrame(const PhysicsWorld& world, const Vector3& direction) {
    const Vector3 inFrame = world.WorldToFrameDirection(direction);
    return inFrame.x == 0.0f && inFrame.z == 0.0f;
}

TEST(RayShortcutTest, VerticalRaysAnswerExactlyAsTheGeneralWalk) {
    const std::array<FrameCase, 4> frames{{
        {"no frame", Vector3::zero(), Quaternion::identity(), true},
        {"turned frame", {0.0f, 1.3f, 0.0f}, Quaternion::Euler(0.0f, 37.0f, 0.0f), true},
        {"quarter-turned frame", {0.1f, -0.2f, 0.3f}, Quaternion::Euler(0.0f, 90.0f, 0.0f), true},
        {"tilted frame", {0.0f, 0.4f, 0.0f}, Quaternion::Euler(4.0f, 20.0f, 0.0f), false},
    }};
    for (const FrameCase& frame : frames) {
        SCOPED_TRACE(frame.name);
        Twins twins;
        Lcg rng(99);
        BuildTower(twins, rng);
        twins.SetFrame(frame.position, frame.rotation);
        EXPECT_EQ(VerticalInFrame(twins.fast, Vector3::down()), frame.keepsDownVertical);
        int hitsSeen = 0;
        int verticalHitsSeen = 0;
        for (int ray = 0; ray < 3000; ++ray) {
            const Vector3 origin = twins.fast.FrameToWorldPoint(PickOrigin(twins, rng));
            const Vector3 direction = PickDirection(rng);
            const int capacity = 1 + rng.Below(12);
            const float maxDistance = PickMaxDistance(twins, origin, rng);
            const int before = hitsSeen;
            ExpectSameAnswers(twins, origin, direction, capacity, maxDistance, hitsSeen);
            if (HasFatalFailure()) return;
            if (VerticalInFrame(twins.fast, direction)) verticalHitsSeen += hitsSeen - before;
        }
        // Rays that hit nothing would agree however wrong the shortcut.
        EXPECT_GT(hitsSeen, 2000);
        if (frame.keepsDownVertical) {
            EXPECT_GT(verticalHitsSeen, 1000);
        }
    }
}

// Between queries the boxes move and change orientation, so whatever a query keeps
// about an orientation must be made afresh by the next. The general world answers a
// ray of its own before each compared one, so an answer that leaned on what the last
// query left behind would lean on different rays in the two worlds.
TEST(RayShortcutTest, AnswersFollowBoxesThatTurnBetweenQueries) {
    Twins twins;
    Lcg rng(7);
    BuildTower(twins, rng);
    int hitsSeen = 0;
    for (int round = 0; round < 200; ++round) {
        const int index = 1 + rng.Below(static_cast<int>(twins.placed.size()) - 1);
        const ColliderId id{static_cast<std::uint32_t>(index), 0};
        const Vector3 center = twins.placed[static_cast<std::size_t>(index)].center;
        const Quaternion rotation = Quaternion::Euler(0.0f, rng.Uniform(0, 360), rng.Below(2) ? 0.0f : 30.0f);
        twins.fast.SetPose(id, center, rotation);
        twins.general.SetPose(id, center, rotation);
        if (round % 50 == 0) twins.SetFrame({0.0f, 0.1f * static_cast<float>(round), 0.0f}, Quaternion::Euler(0, 3.0f * round, 0));
        for (int ray = 0; ray < 20; ++ray) {
            std::array<RaycastHit, 4> decoy;
            twins.general.RaycastNonAlloc(twins.general.FrameToWorldPoint(PickOrigin(twins, rng)), PickDirection(rng),
                                          decoy);
            const Vector3 origin = twins.fast.FrameToWorldPoint(PickOrigin(twins, rng));
            ExpectSameAnswers(twins, origin, PickDirection(rng), 12, std::numeric_limits<float>::infinity(), hitsSeen);
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_GT(hitsSeen, 2000);
}

// Replays depend on every bit of a hit, so the way a query takes points into a box's
// axes must round exactly as Vector3::Dot does, whatever instructions it uses.
TEST(RayShortcutTest, HitDistancesRoundAsDotProductsDo) {
    Lcg rng(3);
    int checked = 0;
    for (int round = 0; round < 400; ++round) {
        PhysicsWorld world;
        const Vector3 center{rng.Uniform(-3, 3), rng.Uniform(-3, 3), rng.Uniform(-3, 3)};
        const Vector3 half{rng.Uniform(0.05f, 0.3f), rng.Uniform(0.05f, 0.3f), rng.Uniform(0.05f, 0.3f)};
        const Quaternion rotation = Quaternion::Euler(rng.Uniform(0, 360), rng.Uniform(0, 360), rng.Uniform(0, 360));
        const ColliderId id = world.AddBox({.center = center, .rotation = rotation, .halfExtents = half});
        const Vector3 origin = center + Vector3{rng.Uniform(-1, 1), rng.Uniform(-1, 1), rng.Uniform(-1, 1)} * 1.7f;
        const Vector3 direction = (center - origin).normalized();
        RaycastHit hit;
        if (!world.Raycast(origin, direction, hit)) continue;
        const BoxShape& box = world.GetShape(id);
        LocalDirection local;
        local.Assign(box.axisX, box.axisY, box.axisZ, direction);
        const Vector3 axes[3] = {box.axisX, box.axisY, box.axisZ};
        const float inverse[3] = {local.inverse.x, local.inverse.y, local.inverse.z};
        const float halves[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
        float near[3];
        for (int axis = 0; axis < 3; ++axis) {
            const float middle = Vector3::Dot(box.center, axes[axis]);
            const float face = inverse[axis] < 0.0f ? middle + halves[axis] : middle - halves[axis];
            near[axis] = (face - Vector3::Dot(origin, axes[axis])) * inverse[axis];
        }
        const float expected = std::max(std::max(std::max(near[0], near[1]), near[2]), 0.0f);
        EXPECT_TRUE(SameBits(hit.distance, expected)) << hit.distance << " vs " << expected;
        ++checked;
    }
    EXPECT_GT(checked, 300);
}

}  // namespace
}  // namespace physics
