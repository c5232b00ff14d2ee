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
#include "physics/RegionLog.h"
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
    // Rays that run straight along y in the frame (down, mostly) take a shorter way
    // through the grid and past the loose boxes, to the same answers bit for bit.
    // Off only to check exactly that.
    bool verticalShortcuts = true;
};

// Centre and rotation in the world's frame.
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
//
// The world has a rigid frame of its own (the identity unless set): boxes are
// added, posed and read in that frame, while queries take and report world
// rays, points and normals. A tower that turns and rises is kept still by
// moving the frame with it, which costs the same however many boxes it holds.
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
    // Cells of the broad phase's block, and boxes left out of it (tested by every query).
    std::int64_t gridCellCount() const { return grid_.cellCount(); }
    std::size_t looseCount() const { return loose_.size(); }
    // Changes whenever a box is added, removed, enabled, disabled, resized or
    // retagged: whatever can change a query's answer other than a box's pose
    // (the frame's pose counts as every box's pose).
    std::uint64_t structureVersion() const { return structureVersion_; }
    // Where the changes after `version` happened: the bounds in the frame of every box
    // that took part in queries before or after its change, as it stood then (a
    // resized box both ways). False when the record no longer reaches back that far
    // (too many changes since, or a frame left since), and anything may have changed.
    bool StructureChangesSince(std::uint64_t version, std::vector<Aabb>& bounds) const {
        return structureLog_.Since(version, bounds);
    }
    // What was recorded lay in a frame the world has left.
    void ForgetStructureChanges() { structureLog_.Forget(structureVersion_); }
    // Ray queries answered so far.
    std::uint64_t queryCount() const { return queryCount_; }

    // Where the frame stands in the world; no box is touched. The rotation is
    // normalised; the pose must be finite.
    void SetFramePose(const engine::Vector3& position, const engine::Quaternion& rotation);
    const engine::Vector3& framePosition() const { return frame_.position; }
    const engine::Quaternion& frameRotation() const { return frame_.rotation; }
    engine::Vector3 FrameToWorldDirection(const engine::Vector3& v) const {
        if (frame_.identity) return v;
        return frame_.axisX * v.x + frame_.axisY * v.y + frame_.axisZ * v.z;
    }
    engine::Vector3 WorldToFrameDirection(const engine::Vector3& v) const {
        if (frame_.identity) return v;
        return {engine::Vector3::Dot(v, frame_.axisX), engine::Vector3::Dot(v, frame_.axisY),
                engine::Vector3::Dot(v, frame_.axisZ)};
    }
    engine::Vector3 FrameToWorldPoint(const engine::Vector3& p) const {
        return frame_.identity ? p : frame_.position + FrameToWorldDirection(p);
    }
    engine::Vector3 WorldToFramePoint(const engine::Vector3& p) const {
        return frame_.identity ? p : WorldToFrameDirection(p - frame_.position);
    }

    // Cheap when the box stays in the same cells, which is most frames.
    void SetPose(ColliderId id, const engine::Vector3& center, const engine::Quaternion& rotation);
    void SetPoses(std::span<const ColliderId> ids, std::span<const Pose> poses);
    void SetHalfExtents(ColliderId id, const engine::Vector3& halfExtents);
    void SetEnabled(ColliderId id, bool enabled);
    bool IsEnabled(ColliderId id) const;
    // A box that moves through the frame all the time (one hung outside a turning,
    // rising frame) is cheaper tested by every query than moved through the cells at
    // every pose; a few are kept so, the rest go to the cells as usual.
    void SetKeptLoose(ColliderId id, bool kept);
    // Tags are interned for the world's life, so a hit's tag stays readable.
    void SetTag(ColliderId id, std::string_view tag);
    std::string_view GetTag(ColliderId id) const;
    void* GetUserData(ColliderId id) const;
    BoxCollider* GetCollider(ColliderId id) const;
    // In the frame, as posed.
    const BoxShape& GetShape(ColliderId id) const;
    // The same box placed in the world by the frame's current pose.
    BoxShape WorldShape(ColliderId id) const;
    // A box of the frame, bounded in the world at the frame's current pose.
    Aabb FrameToWorldBounds(const Aabb& bounds) const;

    // Fills `hits` with the nearest hits, nearest first, and returns how many.
    // Origin, direction, hit points and normals are in world space, and so are
    // distances (the frame is rigid).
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
    static constexpr std::uint32_t kNoOrientation = UINT32_MAX;
    static constexpr std::uint64_t kNoFrameVersion = UINT64_MAX;

    // What a query reads, one cache line a box: the corners of the inner box
    // (which a ray must reach) and of the box itself, in the axes of its
    // orientation, low corner first, so the corner a ray meets first is picked
    // by the sign of its direction alone.
    struct alignas(64) Body {
        float inner[6] = {};
        float outer[6] = {};
        std::uint32_t orientation = kNoOrientation;
        std::uint32_t stamp = 0;
    };
    // The ray's direction in an orientation, as a query needs it for the slab tests.
    struct OrientedDirection {
        engine::Vector3 direction;
        std::uint32_t orientation = kNoOrientation;
        float inverse[3] = {};
        // Where in Body::inner / Body::outer the ray's first and
        // last corner coordinate of each axis lie.
        int nearCorner[3] = {};
        int farCorner[3] = {};
        // The outward normal of the face entered across each axis, in the frame.
        engine::Vector3 frameNormal[3];
        // The same in world space, as hits report them, made for the frame pose named
        // by worldNormalsVersion. A frame that moves every step (a tower that turns and
        // rises) leaves the rest above as it was; these are made again at the next hit.
        std::uint64_t worldNormalsVersion = kNoFrameVersion;
        engine::Vector3 entryNormal[3];
    };
    // A rotation shared by the boxes posed with it (a tower's bricks), so a
    // query takes the ray into it once, not once per box. A tower's boxes share
    // few, while its rays mostly go one way (down): each keeps the last
    // direction taken into it.
    struct Orientation {
        engine::Vector3 axisX;
        engine::Vector3 axisY;
        engine::Vector3 axisZ;
        std::uint32_t users = 0;
        mutable bool directionKnown = false;
        mutable OrientedDirection lastDirection;
        // The axes again, a row per frame axis, so a point is taken into the
        // orientation in one pass over four lanes.
        alignas(16) float rows[3][4] = {};
        // The query that last took its ray into this orientation, and where its origin
        // lay: a ray meets a tower's few orientations by turns, box after box.
        mutable std::uint32_t queryStamp = 0;
        alignas(16) mutable float localOrigin[4] = {};
    };
    // The world's frame, with its axes in world space.
    struct FramePose {
        engine::Vector3 position = engine::Vector3::zero();
        engine::Quaternion rotation = engine::Quaternion::identity();
        engine::Vector3 axisX{1, 0, 0};
        engine::Vector3 axisY{0, 1, 0};
        engine::Vector3 axisZ{0, 0, 1};
        bool identity = true;
        std::uint64_t version = 0;
    };
    struct Slot {
        std::uint32_t generation = 0;
        bool alive = false;
        bool enabled = false;
        bool placed = false;
        bool reportedUnusable = false;
        bool keptLoose = false;
        std::uint32_t looseIndex = kNotLoose;
        CellRange cells;
        std::string_view tag;
        void* userData = nullptr;
        BoxCollider* collider = nullptr;
    };

    std::uint32_t Checked(ColliderId id) const;
    // Counts a structural change to the box, recorded where it matters to queries.
    void NoteStructureChange(std::uint32_t index, bool matters);
    std::string_view Intern(std::string_view tag);
    void Place(std::uint32_t index);
    void Unplace(std::uint32_t index);
    void Relayout();
    bool IsStray(const CellRange& cells) const;
    void Replace(std::uint32_t index, const BoxShape& shape);
    void WriteBody(std::uint32_t index);
    std::uint32_t OrientationFor(const BoxShape& shape, std::uint32_t current);
    void ReleaseOrientation(std::uint32_t orientation);
    std::uint32_t NextStamp();
    struct Query;
    void Reorient(Query& query, std::uint32_t orientation) const;
    const engine::Vector3& WorldEntryNormal(OrientedDirection& oriented, int axis) const;
    void Test(std::uint32_t index, Query& query, HitCollector& collector) const;
    void Record(std::uint32_t index, float distance, int enterAxis, const Query& query,
                HitCollector& collector) const;

    WorldSettings settings_;
    FramePose frame_;
    UniformGrid grid_;
    std::vector<Body> bodies_;
    std::vector<Orientation> orientations_;
    std::vector<std::uint32_t> freeOrientations_;
    // The orientation last handed out: the next box posed is likely to share it.
    std::uint32_t lastOrientation_ = kNoOrientation;
    std::vector<BoxShape> shapes_;
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> freeSlots_;
    std::vector<std::uint32_t> loose_;
    // Each loose box's bounds in the frame, grown a little, beside loose_: most rays
    // pass far from the few loose boxes and are turned away by these alone.
    std::vector<Aabb> looseBounds_;
    void NoteLooseBounds(std::uint32_t index);
    static bool SegmentMisses(const Aabb& bounds, const float origin[3], const float inverse[3], float maxDistance);
    static bool ColumnMisses(const Aabb& bounds, const float origin[3], float inverseY, float maxDistance);
    void TestLoose(Query& query, HitCollector& collector) const;
    std::deque<std::string> tags_;
    std::uint32_t stamp_ = 0;
    bool relayingOut_ = false;
    std::int64_t cellsAfterRelayout_ = 0;
    int liveCount_ = 0;
    std::uint64_t structureVersion_ = 0;
    RegionLog structureLog_;
    std::uint64_t queryCount_ = 0;
    BeforeQuery beforeQuery_ = nullptr;
    void* beforeQueryContext_ = nullptr;
};

}  // namespace physics
