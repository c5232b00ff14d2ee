#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

#include <xmmintrin.h>

#include "engine/Log.h"
#include "physics/RayBoxIntersection.h"

namespace physics {

namespace {

bool IsFinite(const engine::Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool IsUsable(const BoxShape& shape) {
    return IsFinite(shape.center) && IsFinite(shape.axisX) && IsFinite(shape.axisY) && IsFinite(shape.axisZ) &&
           IsFinite(shape.halfExtents) && shape.halfExtents.x >= 0.0f && shape.halfExtents.y >= 0.0f &&
           shape.halfExtents.z >= 0.0f;
}

}  // namespace

PhysicsWorld::PhysicsWorld(const WorldSettings& settings)
    : settings_(settings), grid_(settings.cellSize, settings.skin, settings.maxGridCells) {
    grid_.SetColumnWalks(settings.verticalShortcuts);
}

ColliderId PhysicsWorld::AddBox(const BoxDef& def) {
    std::uint32_t index;
    if (freeSlots_.empty()) {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
        bodies_.emplace_back();
        shapes_.emplace_back();
    } else {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Slot& slot = slots_[index];
    slot.alive = true;
    slot.reportedUnusable = false;
    slot.keptLoose = false;
    slot.enabled = def.enabled;
    slot.tag = Intern(def.tag);
    slot.userData = def.userData;
    slot.collider = def.collider;
    shapes_[index] = BoxShape::FromPose(def.center, def.rotation, def.halfExtents);
    WriteBody(index);
    bodies_[index].stamp = 0;
    ++liveCount_;
    NoteStructureChange(index, slot.enabled);
    Place(index);
    return {index, slot.generation};
}

void PhysicsWorld::Remove(ColliderId id) {
    const std::uint32_t index = Checked(id);
    NoteStructureChange(index, slots_[index].enabled);
    Unplace(index);
    ReleaseOrientation(bodies_[index].orientation);
    bodies_[index].orientation = kNoOrientation;
    Slot& slot = slots_[index];
    slot.alive = false;
    slot.userData = nullptr;
    slot.collider = nullptr;
    ++slot.generation;
    freeSlots_.push_back(index);
    --liveCount_;
}

bool PhysicsWorld::IsValid(ColliderId id) const {
    return id.index < slots_.size() && slots_[id.index].alive && slots_[id.index].generation == id.generation;
}

std::uint32_t PhysicsWorld::Checked(ColliderId id) const {
    assert(IsValid(id) && "the collider was removed, or the id belongs to another world");
    return id.index;
}

void PhysicsWorld::SetPose(ColliderId id, const engine::Vector3& center, const engine::Quaternion& rotation) {
    const std::uint32_t index = Checked(id);
    Replace(index, BoxShape::FromPose(center, rotation, shapes_[index].halfExtents));
}

void PhysicsWorld::SetPoses(std::span<const ColliderId> ids, std::span<const Pose> poses) {
    assert(ids.size() == poses.size() && "one pose is needed for each collider");
    for (std::size_t i = 0; i < ids.size(); ++i) SetPose(ids[i], poses[i].center, poses[i].rotation);
}

void PhysicsWorld::SetHalfExtents(ColliderId id, const engine::Vector3& halfExtents) {
    const std::uint32_t index = Checked(id);
    BoxShape shape = shapes_[index];
    if (shape.halfExtents == halfExtents) return;
    NoteStructureChange(index, slots_[index].enabled);
    shape.halfExtents = halfExtents;
    Replace(index, shape);
    // The new bounds under the same version: one change, seen both ways.
    if (slots_[index].enabled) structureLog_.Add(structureVersion_, shapes_[index].WorldBounds());
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    const std::uint32_t index = Checked(id);
    Slot& slot = slots_[index];
    if (slot.enabled == enabled) return;
    Unplace(index);
    slot.enabled = enabled;
    NoteStructureChange(index, true);
    Place(index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const { return slots_[Checked(id)].enabled; }

void PhysicsWorld::SetKeptLoose(ColliderId id, bool kept) {
    const std::uint32_t index = Checked(id);
    Slot& slot = slots_[index];
    if (slot.keptLoose == kept) return;
    Unplace(index);
    slot.keptLoose = kept;
    Place(index);
}

void PhysicsWorld::SetTag(ColliderId id, std::string_view tag) {
    Slot& slot = slots_[Checked(id)];
    if (slot.tag == tag) return;
    slot.tag = Intern(tag);
    NoteStructureChange(Checked(id), slot.enabled);
}

void PhysicsWorld::NoteStructureChange(std::uint32_t index, bool matters) {
    ++structureVersion_;
    if (matters) structureLog_.Add(structureVersion_, shapes_[index].WorldBounds());
}

std::string_view PhysicsWorld::GetTag(ColliderId id) const { return slots_[Checked(id)].tag; }

void* PhysicsWorld::GetUserData(ColliderId id) const { return slots_[Checked(id)].userData; }

BoxCollider* PhysicsWorld::GetCollider(ColliderId id) const { return slots_[Checked(id)].collider; }

const BoxShape& PhysicsWorld::GetShape(ColliderId id) const { return shapes_[Checked(id)]; }

void PhysicsWorld::WriteBody(std::uint32_t index) {
    const BoxShape& shape = shapes_[index];
    Body& body = bodies_[index];
    body.orientation = OrientationFor(shape, body.orientation);
    const Orientation& orientation = orientations_[body.orientation];
    const float center[3] = {engine::Vector3::Dot(shape.center, orientation.axisX),
                             engine::Vector3::Dot(shape.center, orientation.axisY),
                             engine::Vector3::Dot(shape.center, orientation.axisZ)};
    const engine::Vector3 innerExtents = InnerExtents(shape.halfExtents, settings_.skin);
    const float inner[3] = {innerExtents.x, innerExtents.y, innerExtents.z};
    const float outer[3] = {shape.halfExtents.x, shape.halfExtents.y, shape.halfExtents.z};
    for (int axis = 0; axis < 3; ++axis) {
        body.inner[axis] = center[axis] - inner[axis];
        body.inner[3 + axis] = center[axis] + inner[axis];
        body.outer[axis] = center[axis] - outer[axis];
        body.outer[3 + axis] = center[axis] + outer[axis];
    }
}

namespace {

bool SameAxes(const engine::Vector3& x, const engine::Vector3& y, const engine::Vector3& z, const BoxShape& shape) {
    return x == shape.axisX && y == shape.axisY && z == shape.axisZ;
}

}  // namespace

// Boxes turned alike share an orientation; the boxes of a tower are posed one after
// another with the same turn, so the orientation handed out last is the one to try.
std::uint32_t PhysicsWorld::OrientationFor(const BoxShape& shape, std::uint32_t current) {
    if (current != kNoOrientation) {
        const Orientation& orientation = orientations_[current];
        if (SameAxes(orientation.axisX, orientation.axisY, orientation.axisZ, shape)) return current;
        ReleaseOrientation(current);
    }
    if (lastOrientation_ != kNoOrientation) {
        Orientation& last = orientations_[lastOrientation_];
        if (last.users > 0 && SameAxes(last.axisX, last.axisY, last.axisZ, shape)) {
            ++last.users;
            return lastOrientation_;
        }
    }
    std::uint32_t index;
    if (freeOrientations_.empty()) {
        index = static_cast<std::uint32_t>(orientations_.size());
        orientations_.emplace_back();
    } else {
        index = freeOrientations_.back();
        freeOrientations_.pop_back();
    }
    Orientation& orientation = orientations_[index];
    orientation.axisX = shape.axisX;
    orientation.axisY = shape.axisY;
    orientation.axisZ = shape.axisZ;
    const engine::Vector3* axes[3] = {&orientation.axisX, &orientation.axisY, &orientation.axisZ};
    for (int axis = 0; axis < 3; ++axis) {
        orientation.rows[0][axis] = axes[axis]->x;
        orientation.rows[1][axis] = axes[axis]->y;
        orientation.rows[2][axis] = axes[axis]->z;
    }
    orientation.users = 1;
    orientation.directionKnown = false;
    orientation.queryStamp = 0;
    lastOrientation_ = index;
    return index;
}

void PhysicsWorld::ReleaseOrientation(std::uint32_t orientation) {
    if (orientation == kNoOrientation) return;
    if (--orientations_[orientation].users == 0) freeOrientations_.push_back(orientation);
}

std::string_view PhysicsWorld::Intern(std::string_view tag) {
    auto found = std::find(tags_.begin(), tags_.end(), tag);
    if (found != tags_.end()) return *found;
    return tags_.emplace_back(tag);
}

// A box goes in the grid when it is enabled, sane and small enough; a large
// one is kept in the loose list that every query tests.
void PhysicsWorld::Place(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.alive || !slot.enabled) return;
    const BoxShape& shape = shapes_[index];
    if (!IsUsable(shape)) {
        // Once per spell of bad poses: a broken transform would repeat it every frame.
        if (!slot.reportedUnusable)
            engine::Log::Warning("Physics: collider tagged '" + std::string(slot.tag) +
                                 "' has a non-finite or negative pose; it takes no part in queries until moved");
        slot.reportedUnusable = true;
        return;
    }
    slot.reportedUnusable = false;
    const CellRange cells = grid_.RangeOf(shape.WorldBounds());
    slot.placed = true;
    constexpr std::size_t kMostKeptLoose = 16;
    const bool keptLoose = slot.keptLoose && loose_.size() < kMostKeptLoose;
    if (!keptLoose && cells.volume() <= settings_.maxCellsPerCollider && !IsStray(cells) &&
        grid_.Insert(index, cells)) {
        slot.cells = cells;
        return;
    }
    // The block only ever grows, over every place any box has been: a box kept in a
    // turning frame from outside it sweeps a whole ring. Laid out afresh around the
    // boxes where they are now, it fits them again before any goes loose for good.
    // Only a block grown well past the last fresh one is laid out again, so boxes that
    // truly fill it cannot have it laid out on every move.
    if (!keptLoose && cells.volume() <= settings_.maxCellsPerCollider && !relayingOut_ &&
        grid_.cellCount() > 2 * cellsAfterRelayout_) {
        slot.placed = false;
        Relayout();
        return;
    }
    slot.cells = CellRange{};
    slot.looseIndex = static_cast<std::uint32_t>(loose_.size());
    loose_.push_back(index);
    looseBounds_.emplace_back();
    NoteLooseBounds(index);
}

// A few boxes far from the rest (a preview beside a tower kept in the tower's turning
// frame sweeps a ring around it) are cheaper tested by every query than a block
// stretched over the empty space between, laid out anew each time it grows.
bool PhysicsWorld::IsStray(const CellRange& cells) const {
    constexpr std::size_t kMostStrays = 16;
    constexpr std::int64_t kSmallBlock = 4096;
    constexpr std::int64_t kStretch = 4;
    if (loose_.size() >= kMostStrays) return false;
    const std::int64_t covering = grid_.CellsCovering(cells);
    return covering > kSmallBlock && covering > kStretch * grid_.cellCount();
}

// Every cell is filled afresh, in another order than the moves and removals left it,
// so whoever relies on the order of hits at equal distances must look again: the
// change is recorded as one whose place nobody knows.
void PhysicsWorld::Relayout() {
    ++structureVersion_;
    structureLog_.Forget(structureVersion_);
    relayingOut_ = true;
    grid_.Clear();
    loose_.clear();
    looseBounds_.clear();
    for (std::uint32_t index = 0; index < slots_.size(); ++index) {
        Slot& slot = slots_[index];
        slot.placed = false;
        slot.looseIndex = kNotLoose;
        slot.cells = CellRange{};
        Place(index);
    }
    relayingOut_ = false;
    cellsAfterRelayout_ = grid_.cellCount();
}

void PhysicsWorld::Unplace(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.placed) return;
    slot.placed = false;
    if (slot.looseIndex != kNotLoose) {
        const std::uint32_t moved = loose_.back();
        loose_[slot.looseIndex] = moved;
        looseBounds_[slot.looseIndex] = looseBounds_.back();
        looseBounds_.pop_back();
        slots_[moved].looseIndex = slot.looseIndex;
        loose_.pop_back();
        slot.looseIndex = kNotLoose;
        return;
    }
    grid_.Erase(index, slot.cells);
    slot.cells = CellRange{};
}

void PhysicsWorld::Replace(std::uint32_t index, const BoxShape& shape) {
    Slot& slot = slots_[index];
    const bool staysInCells = slot.placed && slot.looseIndex == kNotLoose && IsUsable(shape) &&
                              grid_.RangeOf(shape.WorldBounds()) == slot.cells;
    // A box kept loose stays where it is in the list, so queries meet it in the same order.
    const bool staysLoose = slot.placed && slot.keptLoose && slot.looseIndex != kNotLoose && IsUsable(shape);
    if (staysInCells || staysLoose) {
        shapes_[index] = shape;
        WriteBody(index);
        if (staysLoose) NoteLooseBounds(index);
        return;
    }
    Unplace(index);
    shapes_[index] = shape;
    WriteBody(index);
    Place(index);
}

void PhysicsWorld::NoteLooseBounds(std::uint32_t index) {
    // Wider than the box by far more than rounding, so the box test alone decides
    // every ray that comes near.
    constexpr float kPad = 1e-3f;
    Aabb bounds = shapes_[index].WorldBounds();
    const engine::Vector3 pad{kPad, kPad, kPad};
    bounds.min = bounds.min - pad;
    bounds.max = bounds.max + pad;
    looseBounds_[slots_[index].looseIndex] = bounds;
}

// Inlined into the loop over the loose boxes, which calls it for each of them on every query.
[[gnu::always_inline]] inline bool PhysicsWorld::SegmentMisses(const Aabb& bounds, const float origin[3], const float inverse[3], float maxDistance) {
    const float low[3] = {bounds.min.x, bounds.min.y, bounds.min.z};
    const float high[3] = {bounds.max.x, bounds.max.y, bounds.max.z};
    float enter = 0.0f;
    float exit = maxDistance;
    for (int axis = 0; axis < 3; ++axis) {
        if (std::isinf(inverse[axis])) {
            if (origin[axis] < low[axis] || origin[axis] > high[axis]) return true;
            continue;
        }
        float a = (low[axis] - origin[axis]) * inverse[axis];
        float b = (high[axis] - origin[axis]) * inverse[axis];
        if (a > b) std::swap(a, b);
        enter = std::max(enter, a);
        exit = std::min(exit, b);
        if (enter > exit) return true;
    }
    return false;
}

// SegmentMisses for a segment along y alone, which crosses no slab of x or z.
[[gnu::always_inline]] inline bool PhysicsWorld::ColumnMisses(const Aabb& bounds, const float origin[3],
                                                              float inverseY, float maxDistance) {
    if (origin[0] < bounds.min.x || origin[0] > bounds.max.x || origin[2] < bounds.min.z || origin[2] > bounds.max.z)
        return true;
    float a = (bounds.min.y - origin[1]) * inverseY;
    float b = (bounds.max.y - origin[1]) * inverseY;
    if (a > b) std::swap(a, b);
    return std::max(0.0f, a) > std::min(maxDistance, b);
}

std::uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        for (Body& body : bodies_) body.stamp = 0;
        for (Orientation& orientation : orientations_) orientation.queryStamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// One ray, in the world's frame and, for the boxes being tested, as last taken
// into their orientation; reused while those boxes share it. `oriented` points
// into the world's cache, whose entry for the current orientation is only ever
// replaced when the query moves on to another orientation.
struct PhysicsWorld::Query {
    engine::Vector3 origin;
    engine::Vector3 direction;
    // As the caller gave them (the direction made unit): hit points are reported
    // on this ray, so they are exactly where the caller's own ray reaches.
    engine::Vector3 worldOrigin;
    engine::Vector3 worldDirection;
    float maxDistance;
    std::uint32_t stamp = 0;
    std::uint32_t orientation = kNoOrientation;
    OrientedDirection* oriented = nullptr;
    const float* localOrigin = nullptr;
};

void PhysicsWorld::Reorient(Query& query, std::uint32_t orientationIndex) const {
    const Orientation& orientation = orientations_[orientationIndex];
    query.orientation = orientationIndex;
    OrientedDirection& entry = orientation.lastDirection;
    query.oriented = &entry;
    query.localOrigin = orientation.localOrigin;
    if (orientation.queryStamp == query.stamp) return;
    orientation.queryStamp = query.stamp;
    // Lane by lane the same products summed in the same order as Vector3::Dot, so the
    // same bits.
    __m128 lanes = _mm_mul_ps(_mm_set1_ps(query.origin.x), _mm_load_ps(orientation.rows[0]));
    lanes = _mm_add_ps(lanes, _mm_mul_ps(_mm_set1_ps(query.origin.y), _mm_load_ps(orientation.rows[1])));
    lanes = _mm_add_ps(lanes, _mm_mul_ps(_mm_set1_ps(query.origin.z), _mm_load_ps(orientation.rows[2])));
    _mm_store_ps(orientation.localOrigin, lanes);
    if (orientation.directionKnown && entry.direction == query.direction) return;
    orientation.directionKnown = true;
    entry.worldNormalsVersion = kNoFrameVersion;
    LocalDirection local;
    local.Assign(orientation.axisX, orientation.axisY, orientation.axisZ, query.direction);
    const float inv[3] = {local.inverse.x, local.inverse.y, local.inverse.z};
    entry.direction = query.direction;
    entry.orientation = orientationIndex;
    for (int axis = 0; axis < 3; ++axis) {
        entry.inverse[axis] = inv[axis];
        const bool backward = inv[axis] < 0.0f;
        entry.nearCorner[axis] = (backward ? 3 : 0) + axis;
        entry.farCorner[axis] = (backward ? 0 : 3) + axis;
    }
    for (int axis = 0; axis < 3; ++axis)
        entry.frameNormal[axis] = EntryNormal(orientation.axisX, orientation.axisY, orientation.axisZ, local, axis);
}

const engine::Vector3& PhysicsWorld::WorldEntryNormal(OrientedDirection& oriented, int axis) const {
    if (oriented.worldNormalsVersion != frame_.version) {
        for (int each = 0; each < 3; ++each) oriented.entryNormal[each] = FrameToWorldDirection(oriented.frameNormal[each]);
        oriented.worldNormalsVersion = frame_.version;
    }
    return oriented.entryNormal[axis];
}

// Inlined into Test, whose hits mostly are kept: a call would cost more than the filling.
[[gnu::always_inline]] inline void PhysicsWorld::Record(std::uint32_t index, float distance, int enterAxis,
                                                        const Query& query, HitCollector& collector) const {
    const Slot& slot = slots_[index];
    RaycastHit& hit = collector.Insert(distance);
    hit.distance = distance;
    hit.point = query.worldOrigin + query.worldDirection * distance;
    hit.normal = WorldEntryNormal(*query.oriented, enterAxis);
    hit.colliderId = {index, slot.generation};
    hit.collider = slot.collider;
    hit.userData = slot.userData;
    hit.tag = slot.tag;
}

// The slab test against the inner box decides whether the ray hits; where it
// enters is measured on the box itself. An origin strictly inside the inner
// box is exactly a negative entry with a positive exit, so it needs no test
// of its own. With the corners picked by the direction's signs, each slab
// takes one subtraction and one product a side.
void PhysicsWorld::Test(std::uint32_t index, Query& query, HitCollector& collector) const {
    const Body& body = bodies_[index];
    if (body.orientation != query.orientation) Reorient(query, body.orientation);
    const float* inner = body.inner;
    const float* o = query.localOrigin;
    const float* inv = query.oriented->inverse;
    const int* nearCorner = query.oriented->nearCorner;
    const int* farCorner = query.oriented->farCorner;
    const float enter = std::max(std::max((inner[nearCorner[0]] - o[0]) * inv[0],
                                          (inner[nearCorner[1]] - o[1]) * inv[1]),
                                 (inner[nearCorner[2]] - o[2]) * inv[2]);
    const float exit = std::min(std::min((inner[farCorner[0]] - o[0]) * inv[0],
                                         (inner[farCorner[1]] - o[1]) * inv[1]),
                                (inner[farCorner[2]] - o[2]) * inv[2]);
    if (!(enter >= 0.0f) || !(exit > enter)) return;
    const float* outer = body.outer;
    const float nx = (outer[nearCorner[0]] - o[0]) * inv[0];
    const float ny = (outer[nearCorner[1]] - o[1]) * inv[1];
    const float nz = (outer[nearCorner[2]] - o[2]) * inv[2];
    const int enterAxis = nx >= ny ? (nx >= nz ? 0 : 2) : (ny >= nz ? 1 : 2);
    const float distance = std::max(std::max(std::max(nx, ny), nz), 0.0f);
    if (distance > query.maxDistance || !collector.Accepts(distance)) return;
    Record(index, distance, enterAxis, query, collector);
}

void PhysicsWorld::SetFramePose(const engine::Vector3& position, const engine::Quaternion& rotation) {
    assert(IsFinite(position) && std::isfinite(rotation.x) && std::isfinite(rotation.y) &&
           std::isfinite(rotation.z) && std::isfinite(rotation.w) &&
           "a frame pose must be finite; keep the boxes in world space instead");
    const engine::Quaternion q = rotation.normalized();
    frame_.position = position;
    frame_.rotation = q;
    frame_.axisX = q * engine::Vector3::right();
    frame_.axisY = q * engine::Vector3::up();
    frame_.axisZ = q * engine::Vector3::forward();
    // Exactly the identity answers exactly as a world without a frame does.
    frame_.identity = position == engine::Vector3::zero() && q == engine::Quaternion::identity();
    ++frame_.version;
}

Aabb PhysicsWorld::FrameToWorldBounds(const Aabb& bounds) const {
    if (frame_.identity) return bounds;
    BoxShape box;
    box.center = FrameToWorldPoint((bounds.min + bounds.max) * 0.5f);
    box.axisX = frame_.axisX;
    box.axisY = frame_.axisY;
    box.axisZ = frame_.axisZ;
    box.halfExtents = (bounds.max - bounds.min) * 0.5f;
    return box.WorldBounds();
}

BoxShape PhysicsWorld::WorldShape(ColliderId id) const {
    BoxShape shape = GetShape(id);
    if (frame_.identity) return shape;
    shape.center = FrameToWorldPoint(shape.center);
    shape.axisX = FrameToWorldDirection(shape.axisX);
    shape.axisY = FrameToWorldDirection(shape.axisY);
    shape.axisZ = FrameToWorldDirection(shape.axisZ);
    return shape;
}

void PhysicsWorld::TestLoose(Query& query, HitCollector& collector) const {
    const float origin[3] = {query.origin.x, query.origin.y, query.origin.z};
    const float d[3] = {query.direction.x, query.direction.y, query.direction.z};
    const std::size_t count = loose_.size();
    if (settings_.verticalShortcuts && d[0] == 0.0f && d[2] == 0.0f && d[1] != 0.0f) {
        const float inverseY = 1.0f / d[1];
        for (std::size_t i = 0; i < count; ++i)
            if (!ColumnMisses(looseBounds_[i], origin, inverseY, query.maxDistance)) Test(loose_[i], query, collector);
        return;
    }
    const float inverse[3] = {d[0] != 0.0f ? 1.0f / d[0] : std::numeric_limits<float>::infinity(),
                              d[1] != 0.0f ? 1.0f / d[1] : std::numeric_limits<float>::infinity(),
                              d[2] != 0.0f ? 1.0f / d[2] : std::numeric_limits<float>::infinity()};
    for (std::size_t i = 0; i < count; ++i)
        if (!SegmentMisses(looseBounds_[i], origin, inverse, query.maxDistance)) Test(loose_[i], query, collector);
}

int PhysicsWorld::RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction,
                                  std::span<RaycastHit> hits, float maxDistance) {
    ++queryCount_;
    if (beforeQuery_ != nullptr) beforeQuery_(beforeQueryContext_);
    if (hits.empty() || !(maxDistance >= 0.0f) || !IsFinite(origin) || !IsFinite(direction)) return 0;
    // Most callers pass unit directions already; those skip the square root. Very long or
    // very short ones are scaled by their largest component first, so squaring them can
    // neither overflow nor vanish.
    engine::Vector3 scaled = direction;
    float squaredLength = scaled.sqrMagnitude();
    if (!(squaredLength > 1e-24f && squaredLength < 1e24f)) {
        const float largest = std::max(std::max(std::fabs(direction.x), std::fabs(direction.y)), std::fabs(direction.z));
        if (!(largest > 0.0f)) return 0;
        scaled = direction * (1.0f / largest);
        squaredLength = scaled.sqrMagnitude();
    }
    const bool unit = std::fabs(squaredLength - 1.0f) < 1e-6f;
    Query query;
    query.worldOrigin = origin;
    query.worldDirection = unit ? scaled : scaled * (1.0f / std::sqrt(squaredLength));
    // The frame is rigid, so distances along the ray are the same in it as in the world.
    query.origin = WorldToFramePoint(query.worldOrigin);
    query.direction = WorldToFrameDirection(query.worldDirection);
    query.maxDistance = maxDistance;
    const std::uint32_t stamp = NextStamp();
    query.stamp = stamp;
    HitCollector collector(hits);
    if (!loose_.empty()) TestLoose(query, collector);
    Body* bodies = bodies_.data();
    grid_.Walk(query.origin, query.direction, 0.0f, maxDistance, [&](const UniformGrid::Cell& cell, float tEnter) {
        if (!collector.Accepts(tEnter)) return false;
        grid_.ForEachItem(cell, [&](std::uint32_t index) {
            std::uint32_t& seen = bodies[index].stamp;
            if (seen == stamp) return;
            seen = stamp;
            Test(index, query, collector);
        });
        return true;
    });
    return collector.count();
}

bool PhysicsWorld::Raycast(const engine::Vector3& origin, const engine::Vector3& direction, RaycastHit& hit,
                           float maxDistance) {
    return RaycastNonAlloc(origin, direction, std::span<RaycastHit>(&hit, 1), maxDistance) == 1;
}

}  // namespace physics
