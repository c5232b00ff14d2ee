#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "physics/BoxShape.h"
#include "physics/ColliderId.h"
#include "physics/HitCollector.h"
#include "physics/RaycastHit.h"
#include "physics/UniformGrid.h"

namespace physics {

struct WorldSettings {
    // Edge of the broad phase's cubic cells, in world units: about a brick.
    float cellSize = 0.2f;
    // How far inside a face a ray must get to count as entering the box.
    float skin = 1e-4f;
    // Boxes spanning more cells than this (a floor) are tested on every query.
    std::int64_t maxCellsPerCollider = 64;
    std::int64_t maxGridCells = std::int64_t{1} << 19;
};

struct BoxDef {
    engine::Vector3 center = engine::Vector3::zero();
    engine::Quaternion rotation = engine::Quaternion::identity();
    engine::Vector3 halfExtents{0.5f, 0.5f, 0.5f};
    std::string_view tag = "Untagged";
    void* userData = nullptr;
    BoxCollider* collider = nullptr;
    bool enabled = true;
};

struct Pose {
    engine::Vector3 center = engine::Vector3::zero();
    engine::Quaternion rotation = engine::Quaternion::identity();
};

// Oriented boxes and ray queries over them. Queries allocate nothing and
// cost what the cells along the ray hold, not what the world holds.
// Not thread-safe: a query stamps the boxes it has tested and caches its direction.
class PhysicsWorld {
public:
    explicit PhysicsWorld(const WorldSettings& settings = {});
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    ColliderId AddBox(const BoxDef& def);
    void Remove(ColliderId id);
    bool IsValid(ColliderId id) const;
    int colliderCount() const { return liveCount_; }
    // Changes whenever a box is added, removed, enabled, disabled, resized or
    // retagged: whatever can change a query's answer other than a box's pose.
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Ray queries answered so far.
    std::uint64_t queryCount() const { return queryCount_; }

    // Cheap when the box stays in the same cells, which is most frames.
    void SetPose(ColliderId id, const engine::Vector3& center, const engine::Quaternion& rotation);
    void SetPoses(std::span<const ColliderId> ids, std::span<const Pose> poses);
    void SetHalfExtents(ColliderId id, const engine::Vector3& halfExtents);
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    // Tags are interned for the world's life, so a hit's tag stays readable.
    void SetTag(ColliderId id, std::string_view tag);
    std::string_view GetTag(ColliderId id) const;
    void* GetUserData(ColliderId id) const;
    BoxCollider* GetCollider(ColliderId id) const;
    const BoxShape& GetShape(ColliderId id) const;

    // Fills `hits` with the nearest hits, nearest first, and returns how many.
    // A box whose interior holds the origin is never reported; a ray starting
    // on a face and going in hits at distance 0; a ray running along a face or
    // only touching an edge does not hit. A hit exactly at maxDistance counts;
    // hits at the same distance keep the order in which the ray met them.
    int RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction, std::span<RaycastHit> hits,
                        float maxDistance = std::numeric_limits<float>::infinity());
    bool Raycast(const engine::Vector3& origin, const engine::Vector3& direction, RaycastHit& hit,
                 float maxDistance = std::numeric_limits<float>::infinity());

    // Called at the start of every query, so poses owned elsewhere (transforms)
    // can be brought up to date first. A plain function: a query allocates nothing.
    using BeforeQuery = void (*)(void* context);
    void SetBeforeQuery(BeforeQuery hook, void* context) {
        beforeQuery_ = hook;
        beforeQueryContext_ = context;
    }

private:
    static constexpr std::uint32_t kNotLoose = UINT32_MAX;
    static constexpr std::uint32_t kNoFrame = UINT32_MAX;

    // A rotation shared by the boxes posed with it (a tower's bricks), so a
    // query takes the ray into it once, not once per box.

    // What a query reads, one cache line a box: the corners of the inner box
    // (which a ray must reach) and of the box itself, in the axes of its frame,
    // low corner first, so the corner a ray meets first is picked by the sign
    // of its direction alone.
    struct alignas(64) Body {
        float inner[6] = {};
        float outer[6] = {};
        std::uint32_t frame = kNoFrame;
        std::uint32_t stamp = 0;
    };
    // The ray's direction in a frame, as a query needs it for the slab tests.
    struct FramedDirection {
        engine::Vector3 direction;
        std::uint32_t frame = kNoFrame;
        float inverse[3] = {};
        // Where in Body::inner / Body::outer the ray's first and
        // last corner coordinate of each axis lie.
        int nearCorner[3] = {};
        int farCorner[3] = {};
        // The outward normal of the face entered across each axis.
        engine::Vector3 entryNormal[3];
    };
    // A tower's boxes are posed anew every step and share few frames, while its
    // rays mostly go one way (down): each frame keeps the last direction taken into it.
    struct Frame {
        engine::Vector3 axisX;
        engine::Vector3 axisY;
        engine::Vector3 axisZ;
        std::uint32_t users = 0;
        mutable bool directionKnown = false;
        mutable FramedDirection lastDirection;
    };
    struct Slot {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = false;
        bool placed = false;
        bool reportedUnusable = false;
        std::uint32_t looseIndex = kNotLoose;
        CellRange cells;
        std::string_view tag;
        void* userData = nullptr;
        BoxCollider* collider = nullptr;
    };

    std::uint32_t Checked(ColliderId id) const;
    std::string_view Intern(std::string_view tag);
    void Place(std::uint32_t index);
    void Unplace(std::uint32_t index);
    void Replace(std::uint32_t index, const BoxShape& shape);
    void WriteBody(std::uint32_t index);
    std::uint32_t FrameFor(const BoxShape& shape, std::uint32_t current);
    void ReleaseFrame(std::uint32_t frame);
    std::uint32_t NextStamp();
    struct Query;
    void Reframe(Query& query, std::uint32_t frame) const;
    void Test(std::uint32_t index, Query& query, HitCollector& collector) const;
    void Record(std::uint32_t index, float distance, int enterAxis, const Query& query,
                HitCollector& collector) const;

    WorldSettings settings_;
    UniformGrid grid_;
    std::vector<Body> bodies_;
    std::vector<Frame> frames_;
    std::vector<std::uint32_t> freeFrames_;
    // The frame last handed out: the next box posed is likely to share it.
    std::uint32_t lastFrame_ = kNoFrame;
    std::vector<BoxShape> shapes_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> loose_;
    std::deque<std::string> tags_;
    std::uint32_t stamp_ = 0;
    int liveCount_ = 0;
    std::uint64_t structureVersion_ = 0;
    std::uint64_t queryCount_ = 0;
    BeforeQuery beforeQuery_ = nullptr;
    void* beforeQueryContext_ = nullptr;
};

}  // namespace physics
