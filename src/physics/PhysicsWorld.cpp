#include "physics/PhysicsWorld.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>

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
    : settings_(settings), grid_(settings.cellSize, settings.skin, settings.maxGridCells) {}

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
    slot.enabled = def.enabled;
    slot.tag = Intern(def.tag);
    slot.userData = def.userData;
    slot.collider = def.collider;
    shapes_[index] = BoxShape::FromPose(def.center, def.rotation, def.halfExtents);
    WriteBody(index);
    bodies_[index].stamp = 0;
    ++liveCount_;
    Place(index);
    return {index, slot.generation};
}

void PhysicsWorld::Remove(ColliderId id) {
    const std::uint32_t index = Checked(id);
    Unplace(index);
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
    shape.halfExtents = halfExtents;
    Replace(index, shape);
}

void PhysicsWorld::SetEnabled(ColliderId id, bool enabled) {
    const std::uint32_t index = Checked(id);
    Slot& slot = slots_[index];
    if (slot.enabled == enabled) return;
    Unplace(index);
    slot.enabled = enabled;
    Place(index);
}

bool PhysicsWorld::IsEnabled(ColliderId id) const { return slots_[Checked(id)].enabled; }

void PhysicsWorld::SetTag(ColliderId id, std::string_view tag) { slots_[Checked(id)].tag = Intern(tag); }

std::string_view PhysicsWorld::GetTag(ColliderId id) const { return slots_[Checked(id)].tag; }

void* PhysicsWorld::GetUserData(ColliderId id) const { return slots_[Checked(id)].userData; }

BoxCollider* PhysicsWorld::GetCollider(ColliderId id) const { return slots_[Checked(id)].collider; }

const BoxShape& PhysicsWorld::GetShape(ColliderId id) const { return shapes_[Checked(id)]; }

void PhysicsWorld::WriteBody(std::uint32_t index) {
    const BoxShape& shape = shapes_[index];
    Body& body = bodies_[index];
    body.axisX = shape.axisX;
    body.axisY = shape.axisY;
    body.localCenter = shape.ToLocalDirection(shape.center);
    body.halfExtents = shape.halfExtents;
    body.innerExtents = InnerExtents(shape.halfExtents, settings_.skin);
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
    if (cells.volume() <= settings_.maxCellsPerCollider && grid_.Insert(index, cells)) {
        slot.cells = cells;
        return;
    }
    slot.cells = CellRange{};
    slot.looseIndex = static_cast<std::uint32_t>(loose_.size());
    loose_.push_back(index);
}

void PhysicsWorld::Unplace(std::uint32_t index) {
    Slot& slot = slots_[index];
    if (!slot.placed) return;
    slot.placed = false;
    if (slot.looseIndex != kNotLoose) {
        const std::uint32_t moved = loose_.back();
        loose_[slot.looseIndex] = moved;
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
    if (staysInCells) {
        shapes_[index] = shape;
        WriteBody(index);
        return;
    }
    Unplace(index);
    shapes_[index] = shape;
    WriteBody(index);
    Place(index);
}

std::uint32_t PhysicsWorld::NextStamp() {
    if (++stamp_ == 0) {
        for (Body& body : bodies_) body.stamp = 0;
        stamp_ = 1;
    }
    return stamp_;
}

// One ray, with its origin and direction as last taken into a box frame;
// reused while the boxes tested share that box's rotation.
struct PhysicsWorld::Query {
    engine::Vector3 origin;
    engine::Vector3 direction;
    float maxDistance;
    const Body* framed = nullptr;
    engine::Vector3 localOrigin;
    LocalDirection local;

    void Frame(const Body& body) {
        if (framed == nullptr || !body.SameRotation(*framed)) Reframe(body);
    }

    [[gnu::noinline]] void Reframe(const Body& body) {
        const engine::Vector3 axisZ = body.axisZ();
        local.Assign(body.axisX, body.axisY, axisZ, direction);
        localOrigin = {engine::Vector3::Dot(origin, body.axisX), engine::Vector3::Dot(origin, body.axisY),
                       engine::Vector3::Dot(origin, axisZ)};
        framed = &body;
    }
};

void PhysicsWorld::Test(std::uint32_t index, Query& query, HitCollector& collector) const {
    const Body& body = bodies_[index];
    query.Frame(body);
    float distance;
    int enterAxis;
    if (IntersectLocalBox(query.localOrigin - body.localCenter, query.local, body.halfExtents, body.innerExtents,
                          distance, enterAxis) != RayBoxResult::Hit)
        return;
    if (distance > query.maxDistance || !collector.Accepts(distance)) return;
    const Slot& slot = slots_[index];
    RaycastHit& hit = collector.Insert(distance);
    hit.distance = distance;
    hit.point = query.origin + query.direction * distance;
    hit.normal = EntryNormal(body.axisX, body.axisY, body.axisZ(), query.local, enterAxis);
    hit.colliderId = {index, slot.generation};
    hit.collider = slot.collider;
    hit.userData = slot.userData;
    hit.tag = slot.tag;
}

int PhysicsWorld::RaycastNonAlloc(const engine::Vector3& origin, const engine::Vector3& direction,
                                  std::span<RaycastHit> hits, float maxDistance) {
    if (beforeQuery_ != nullptr) beforeQuery_(beforeQueryContext_);
    const float squaredLength = direction.sqrMagnitude();
    if (hits.empty() || !(squaredLength > 1e-24f) || !(maxDistance >= 0.0f) || !IsFinite(origin)) return 0;
    // Most callers pass unit directions already; those skip the square root.
    const bool unit = std::fabs(squaredLength - 1.0f) < 1e-6f;
    Query query{origin, unit ? direction : direction * (1.0f / std::sqrt(squaredLength)), maxDistance, nullptr, {}, {}};
    const std::uint32_t stamp = NextStamp();
    HitCollector collector(hits);
    for (std::uint32_t index : loose_) Test(index, query, collector);
    grid_.Walk(origin, query.direction, 0.0f, maxDistance, [&](const UniformGrid::Cell& cell, float tEnter) {
        if (!collector.Accepts(tEnter)) return false;
        grid_.ForEachItem(cell, [&](std::uint32_t index) {
            std::uint32_t& seen = bodies_[index].stamp;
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
