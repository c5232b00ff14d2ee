#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/math/Matrix4x4.h"
#include "gameplay/Figure.h"
#include "physics/BoxCollider.h"
#include "physics/ColliderSync.h"
#include "physics/Physics.h"

// When a resting figure may skip its physics step.
//
// A resting figure's step reads only where the boxes near its rays stand relative to
// it. Those relations change only by: a box added, removed, enabled, disabled,
// resized or retagged (the world's record of structural changes tells where, and
// wakes whoever senses there); a collider moved within its parent
// (ColliderSync::localMoves); a figure moved within its parent or put under another,
// found here when it moves itself and, for moves made by anything else, at the start
// of every step and after the listeners of a landing; boxes that hang elsewhere than
// the figure's parent, whose relation to it nobody tracks (the hand, the preview),
// which therefore keep it awake while they are near; and the figure's own state.
// Every path that can change the outcome wakes the figure before its next step, at
// worst all figures at once.

namespace {

constexpr float kSensePad = 0.25f;  // a grid cell beyond the rays, and some slack
constexpr float kUprightTolerance = 1e-5f;

// Whether a parent's space is upright, where the bricks' rays point straight down.
bool IsUpright(const engine::Transform& parent) {
    const engine::Vector3 up = parent.up();
    return std::fabs(up.x) <= kUprightTolerance && std::fabs(up.z) <= kUprightTolerance && up.y > 0.0f;
}

bool Overlaps(const auto& a, const auto& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y &&
           a.min.z <= b.max.z && b.min.z <= a.max.z;
}

// std::fmin and std::fmax, NaN rule included, without a call into the maths library:
// regions are grown a few hundred thousand times a run.
float Lesser(float a, float b) { return (a != a || b < a) ? b : a; }
float Greater(float a, float b) { return (a != a || b > a) ? b : a; }

engine::Vector3 Lesser(const engine::Vector3& a, const engine::Vector3& b) {
    return {Lesser(a.x, b.x), Lesser(a.y, b.y), Lesser(a.z, b.z)};
}

engine::Vector3 Greater(const engine::Vector3& a, const engine::Vector3& b) {
    return {Greater(a.x, b.x), Greater(a.y, b.y), Greater(a.z, b.z)};
}

template <typename Box>
void Grow(Box& box, const engine::Vector3& point, float reach) {
    box.min = Lesser(box.min, {point.x - reach, point.y - reach, point.z - reach});
    box.max = Greater(box.max, {point.x + reach, point.y + reach, point.z + reach});
}

template <typename Box>
Box Union(const Box& a, const Box& b) {
    return {Lesser(a.min, b.min), Greater(a.max, b.max)};
}

template <typename Box>
Box TransformBox(const engine::Matrix4x4& m, const Box& box) {
    Box result;
    for (int corner = 0; corner < 8; ++corner) {
        const engine::Vector3 p{(corner & 1) ? box.max.x : box.min.x, (corner & 2) ? box.max.y : box.min.y,
                                (corner & 4) ? box.max.z : box.min.z};
        Grow(result, m.MultiplyPoint(p), 0.0f);
    }
    return result;
}

bool OrderedAfter(std::uint32_t order, std::uint32_t leaderOrder) {
    return order != UINT32_MAX && order > leaderOrder;
}

float LargestAbs(const engine::Vector3& v) {
    return std::max(std::max(std::fabs(v.x), std::fabs(v.y)), std::fabs(v.z));
}

engine::Matrix4x4 LocalToWorld(const engine::Transform* parent) {
    return parent ? parent->localToWorldMatrix() : engine::Matrix4x4::identity();
}

engine::Matrix4x4 WorldToLocal(const engine::Transform* parent) {
    return parent ? parent->worldToLocalMatrix() : engine::Matrix4x4::identity();
}

}  // namespace

// The boxes that hang elsewhere than one parent's figures, in that parent's space,
// as they stood when first asked for in this step.
struct Figure::RestBook {
    struct Group {
        const engine::Transform* parent = nullptr;
        engine::Matrix4x4 toLocal;
        std::vector<Region> foreign;
    };
    // Which colliders hang elsewhere than one parent's figures. Only boxes coming or
    // going, a transform changing parents or a figure coming or going changes that;
    // where they stand is read again every step.
    struct ForeignColliders {
        const engine::Transform* parent = nullptr;
        std::uint64_t structure = 0;
        std::uint64_t hierarchy = 0;
        std::uint64_t figures = 0;
        std::vector<const physics::BoxCollider*> colliders;
    };
    std::uint64_t epoch = 1;
    // The epoch in which a figure last fell asleep: none may sleep in a later one, so
    // while figures are made (a restored tower) nobody has to be woken.
    std::uint64_t sleptInEpoch = 0;
    std::uint64_t stepSerial = 1;
    std::int64_t preparedFixedStep = -1;
    std::uint64_t seenStructure = 0;
    std::uint64_t seenLocalMoves = 0;
    std::uint64_t occupiedEpoch = 0;
    std::uint64_t occupiedStructure = 0;
    std::uint64_t occupiedLocalMoves = 0;
    std::vector<physics::Aabb> changed;
    // The boxes hung elsewhere that reach into where this epoch's sleepers look.
    std::vector<Region> nearForeign;
    // The last parent a sleeper's check read: most sleepers share the stack, which
    // moves once a frame, not once a figure.
    struct ParentPose {
        const engine::Transform* parent = nullptr;
        std::uint64_t stamp = 0;
        bool upright = false;
        engine::Vector3 scale;
    } parentPose;
    // Where the rays of this epoch's sleepers can reach, in the parent they share: a
    // box outside it wakes none of them, and nobody has to look at each sleeper. It
    // grows as figures fall asleep and is never made smaller within an epoch, which
    // only makes it wider than needed. Sleepers under more than one parent leave it
    // unused.
    struct SleepersReach {
        std::uint64_t epoch = 0;
        // Followed only while it lives: a sleeper's parent may go with its scene.
        engine::Handle<const engine::Transform> parent;
        Region region;
        bool mixed = false;
    } reach;
    // What a dozer's sleep depends on beyond itself, as it stood when the first of
    // them dozed: the gravity, and the pose of each parent dozers hang under. Each step
    // looks at these once instead of at every dozer; any change wakes them all.
    struct DozersParent {
        engine::Handle<const engine::Transform> parent;
        std::uint64_t stamp = 0;
        bool upright = false;
        engine::Vector3 scale;
    };
    std::vector<DozersParent> dozersParents;
    // Most figures hang right under the tower's frame, whose record of changed children
    // names those that moved (or whose bricks did): each step looks at those, and at
    // every figure hanging anywhere else, instead of at every figure.
    struct MoveWatch {
        engine::Handle<const engine::Transform> parent;
        std::uint64_t figures = 0;
        // Where this reader stands in the parent's record (ChildChanges::end()).
        std::uint64_t read = 0;
        bool valid = false;
        // The parent's figures by transform, sorted for lookup; entries are compared, never followed.
        std::vector<std::pair<const engine::Transform*, Figure*>> under;
        std::vector<Figure*> elsewhere;
    } moveWatch;
    engine::Vector3 dozersGravity;
    // Whether anyone dozed since everyone was last roused, at the root or under a parent.
    bool anyDozers = false;
    // Only the first `groupCount` are this step's; the rest keep their storage for
    // the next steps, which make the same few groups again.
    std::vector<Group> groups;
    size_t groupCount = 0;
    std::vector<ForeignColliders> foreignColliders;
    // The figure whose turn prepared the current step: the first in the fixed pass.
    const Figure* leader = nullptr;
    std::vector<const engine::Transform*> members;
    // While set, LookOverSleepers runs before any figure steps again.
    bool lookOverFollows = false;
    // Every live figure that fell asleep in `epoch`, once, highest reach of its rays
    // first: a region below a sleeper's reach is below every sleeper after it in the
    // list. Only used while the sleepers share one parent (ReachOfAll), whose space the
    // heights are in; a height that is not a number leaves it unused for the epoch.
    struct SleepersByTop {
        std::uint64_t epoch = 0;
        bool ordered = true;
        std::vector<std::pair<float, Figure*>> entries;
    } byTop;
    void ListSleeper(Figure& figure);
    void UnlistSleeper(const Figure& figure);
    // The list, when it holds every sleeper of the current epoch in order.
    const std::vector<std::pair<float, Figure*>>* SleepersHighestFirst() const {
        return byTop.epoch == epoch && byTop.ordered && ReachOfAll() ? &byTop.entries : nullptr;
    }

    Group& GroupFor(const engine::Transform* parent);
    std::span<Group> liveGroups() { return {groups.data(), groupCount}; }
    void ForgetGroups() { groupCount = 0; }
    // The reach when it stands for every sleeper of the current epoch.
    const SleepersReach* ReachOfAll() const {
        return reach.epoch == epoch && !reach.mixed && reach.parent ? &reach : nullptr;
    }
    void AddToReach(const engine::Transform* parent, const Region& sensed);
    void NoteDozersParent(const engine::Transform* parent);
    bool NoteMovesFromRecord();
    void WatchMovesUnder(const engine::Transform* parent);
    bool DozersStillHold();
    const std::vector<const physics::BoxCollider*>& ForeignTo(const engine::Transform* parent);
};

// Figures lie apart in memory, and a loop over them waits on each one's fields and
// transform in turn. Asking for the next figure's lines (and the one after's first)
// while working on the current one lets those waits overlap.
void Figure::PrefetchAhead(std::span<Figure* const> figures, size_t current) {
    if (current + 2 < figures.size()) __builtin_prefetch(figures[current + 2]);
    if (current + 1 >= figures.size()) return;
    const Figure* next = figures[current + 1];
    __builtin_prefetch(&next->fromHand_);
    __builtin_prefetch(&next->rest_.parentScale);
    __builtin_prefetch(&next->rest_.sensed);
    __builtin_prefetch(&next->seen_);
    __builtin_prefetch(&next->seen_.stamp);
    __builtin_prefetch(next->transform());
}

Figure::RestBook& Figure::Book() {
    static RestBook book;
    return book;
}

void Figure::WakeAll() {
    RestBook& book = Book();
    ++book.epoch;
    book.ForgetGroups();
    RouseAll();
}

// A dozer is passed over by the fixed pass, so whatever wakes it has it visited again.
void Figure::Rouse() {
    rest_.asleep = false;
    SetDozing(false);
}

void Figure::RouseAll() {
    for (Figure* figure : instances()) figure->SetDozing(false);
    Book().dozersParents.clear();
    Book().anyDozers = false;
}

void Figure::DozeIfBehindLeader() {
    RestBook& book = Book();
    engine::World* world = engine::World::CurrentOrNull();
    if (!world || !book.leader || book.leader == this) return;
    const std::uint32_t leaderOrder = world->FixedStepOrder(*book.leader);
    if (leaderOrder == UINT32_MAX || !OrderedAfter(world->FixedStepOrder(*this), leaderOrder)) return;
    if (!book.anyDozers) book.dozersGravity = physics::Physics::gravity;
    book.anyDozers = true;
    book.NoteDozersParent(transform()->parent());
    SetDozing(true);
}

void Figure::SetDozing(bool doze) {
    if (doze == dozing_) return;
    dozing_ = doze;
    if (engine::World* world = engine::World::CurrentOrNull()) world->DozeInFixedSteps(*this, doze);
}

// Only compared: a figure gone without its hooks (never woken) still leaves no trace.
void Figure::ForgetRest() {
    if (Book().leader == this) Book().leader = nullptr;
    Book().UnlistSleeper(*this);
}

void Figure::LeaveRest() {
    RestBook& book = Book();
    SetDozing(false);
    if (book.leader != this) return;
    book.leader = nullptr;
    RouseAll();
}

void Figure::WakeAround() {
    Rouse();
    const Region region = Occupied();
    // Its next move is told from all the places its bricks held.
    if (seen_.known) {
        seen_.occupied = Union(seen_.occupied, region);
        seen_.occupiedExact = false;
    }
    Disturb(transform()->parent(), region);
}

Figure::LocalPose Figure::LocalPoseOf(const engine::Transform& t) {
    return {t.parent(), t.localPosition(), t.localRotation(), t.localScale()};
}

Figure::RestBook::Group& Figure::RestBook::GroupFor(const engine::Transform* parent) {
    for (Group& group : liveGroups()) {
        if (group.parent == parent) return group;
    }
    physics::ColliderSync& sync = physics::ColliderSync::Default();
    sync.SyncAll();
    const std::vector<const physics::BoxCollider*>& foreign = ForeignTo(parent);
    if (groupCount == groups.size()) groups.emplace_back();
    Group& group = groups[groupCount++];
    group.foreign.clear();
    group.parent = parent;
    group.toLocal = parent ? parent->worldToLocalMatrix() : engine::Matrix4x4::identity();
    const physics::PhysicsWorld& world = physics::Physics::DefaultWorld();
    // The physics keeps its boxes in the tower's frame, which is this parent's space.
    const bool inFrame = parent != nullptr && parent == sync.frame();
    for (const physics::BoxCollider* collider : foreign) {
        const physics::ColliderId id = collider->colliderId();
        const physics::Aabb bounds = inFrame ? world.GetShape(id).WorldBounds() : world.WorldShape(id).WorldBounds();
        group.foreign.push_back(inFrame ? Region{bounds.min, bounds.max}
                                        : TransformBox(group.toLocal, Region{bounds.min, bounds.max}));
    }
    return group;
}

void Figure::RestBook::AddToReach(const engine::Transform* parent, const Region& sensed) {
    if (reach.epoch != epoch) {
        reach = {epoch, parent, sensed, false};
    } else if (reach.parent.get() != parent) {
        reach.mixed = true;
    } else {
        reach.region = Union(reach.region, sensed);
    }
}

void Figure::RestBook::ListSleeper(Figure& figure) {
    if (byTop.epoch != epoch) {
        byTop.epoch = epoch;
        byTop.ordered = true;
        byTop.entries.clear();
    }
    const float top = figure.rest_.sensed.max.y;
    if (top != top) byTop.ordered = false;
    if (!byTop.ordered) return;
    // Most figures fall asleep again where they slept before.
    if (figure.rest_.listedEpoch == epoch && figure.rest_.listedTop == top) return;
    UnlistSleeper(figure);
    figure.rest_.listedEpoch = epoch;
    figure.rest_.listedTop = top;
    const auto higher = [](float value, const std::pair<float, Figure*>& entry) { return value > entry.first; };
    byTop.entries.insert(std::upper_bound(byTop.entries.begin(), byTop.entries.end(), top, higher), {top, &figure});
}

void Figure::RestBook::UnlistSleeper(const Figure& figure) {
    if (figure.rest_.listedEpoch != byTop.epoch) return;
    // Listed once an epoch, at the height it was listed with.
    const auto higher = [](const std::pair<float, Figure*>& entry, float value) { return entry.first > value; };
    auto at = std::lower_bound(byTop.entries.begin(), byTop.entries.end(), figure.rest_.listedTop, higher);
    while (at != byTop.entries.end() && at->second != &figure) ++at;
    if (at != byTop.entries.end()) byTop.entries.erase(at);
}

void Figure::RestBook::NoteDozersParent(const engine::Transform* parent) {
    if (!parent) return;
    for (const DozersParent& known : dozersParents) {
        if (known.parent.get() == parent) return;
    }
    dozersParents.push_back({parent, parent->worldStamp(), IsUpright(*parent), parent->lossyScale()});
}

// A parent gone took its dozers with it, or they moved out from under it and were
// woken by that move.
bool Figure::RestBook::DozersStillHold() {
    if (!(physics::Physics::gravity == dozersGravity)) return false;
    std::erase_if(dozersParents, [](const DozersParent& known) { return !known.parent; });
    for (DozersParent& known : dozersParents) {
        const engine::Transform* parent = known.parent.get();
        if (parent->worldStamp() == known.stamp) continue;
        known.stamp = parent->worldStamp();
        if (!IsUpright(*parent) || !known.upright || !(parent->lossyScale() == known.scale)) return false;
    }
    return true;
}

// False when the record cannot tell: the figures came or went, the parent went, or
// the record dropped entries not read yet.
bool Figure::RestBook::NoteMovesFromRecord() {
    MoveWatch& watch = moveWatch;
    const engine::Transform* parent = watch.parent.get();
    if (!watch.valid || !parent || watch.figures != instancesVersion()) return false;
    const engine::Transform::ChildChanges* changes = parent->childChanges();
    if (!changes || watch.read < changes->base || watch.read > changes->end()) return false;
    const auto before = [](const std::pair<const engine::Transform*, Figure*>& entry, const engine::Transform* t) {
        return entry.first < t;
    };
    for (size_t i = static_cast<size_t>(watch.read - changes->base); i < changes->entries.size(); ++i) {
        const engine::Transform* named = changes->entries[i];
        const auto found = std::lower_bound(watch.under.begin(), watch.under.end(), named, before);
        if (found == watch.under.end() || found->first != named) continue;
        found->second->NoteMoveBetweenSteps();
        // Moved out from under the parent, it is named in another record from now on.
        if (named->parent() != parent) watch.valid = false;
    }
    watch.read = changes->ReadToEnd();
    for (Figure* figure : watch.elsewhere) figure->NoteMoveBetweenSteps();
    return true;
}

void Figure::RestBook::WatchMovesUnder(const engine::Transform* parent) {
    MoveWatch& watch = moveWatch;
    watch.valid = false;
    watch.under.clear();
    watch.elsewhere.clear();
    if (!parent) return;
    parent->WatchChildren();
    watch.parent = parent;
    watch.figures = instancesVersion();
    watch.read = parent->childChanges()->ReadToEnd();
    for (Figure* figure : instances()) {
        if (figure->transform()->parent() == parent) {
            watch.under.emplace_back(figure->transform(), figure);
        } else {
            watch.elsewhere.push_back(figure);
        }
    }
    std::sort(watch.under.begin(), watch.under.end());
    watch.valid = true;
}

const std::vector<const physics::BoxCollider*>& Figure::RestBook::ForeignTo(const engine::Transform* parent) {
    const std::uint64_t structure = physics::Physics::DefaultWorld().structureVersion();
    const std::uint64_t hierarchy = engine::Transform::HierarchyChangeCount();
    const std::uint64_t figures = instancesVersion();
    auto cached = std::find_if(foreignColliders.begin(), foreignColliders.end(),
                               [parent](const ForeignColliders& list) { return list.parent == parent; });
    if (cached == foreignColliders.end()) {
        cached = foreignColliders.emplace(foreignColliders.end());
        cached->parent = parent;
    } else if (cached->structure == structure && cached->hierarchy == hierarchy && cached->figures == figures) {
        return cached->colliders;
    }
    cached->structure = structure;
    cached->hierarchy = hierarchy;
    cached->figures = figures;
    cached->colliders.clear();
    members.clear();
    for (const Figure* figure : instances()) {
        if (figure->transform()->parent() == parent) members.push_back(figure->transform());
    }
    std::sort(members.begin(), members.end());
    for (const physics::BoxCollider* collider : physics::ColliderSync::Default().colliders()) {
        const engine::Transform* above = collider->transform()->parent();
        // Boxes right under the parent move only within it (localMoves), those of its
        // figures with their figure (Disturb).
        if (above == parent) continue;
        if (above && above->parent() == parent && std::binary_search(members.begin(), members.end(), above)) continue;
        cached->colliders.push_back(collider);
    }
    return cached->colliders;
}

// Runs before the first figure's step of every physics step. Steps are told apart
// by the engine's count and, where steps are run without it, by a figure coming
// round a second time.
void Figure::PrepareRestChecks() {
    RestBook& book = Book();
    const std::int64_t fixedStep = engine::Time::fixedStepCount();
    const bool newStep = fixedStep != book.preparedFixedStep || lastStepSerial_ == book.stepSerial;
    if (newStep) {
        book.preparedFixedStep = fixedStep;
        ++book.stepSerial;
        book.ForgetGroups();
        book.leader = this;
        CheckMovesBetweenSteps();
    }
    lastStepSerial_ = book.stepSerial;
    // A box may have come or gone since, in this step too.
    if (physics::Physics::DefaultWorld().structureVersion() != book.seenStructure) CatchUpWithStructure();
}

// Boxes that came, went or changed wake the sleepers whose rays reach where they were.
void Figure::CatchUpWithStructure() {
    RestBook& book = Book();
    const physics::PhysicsWorld& world = physics::Physics::DefaultWorld();
    book.changed.clear();
    const bool known = world.StructureChangesSince(book.seenStructure, book.changed);
    book.seenStructure = world.structureVersion();
    DisturbChanged(known);
}

// So do colliders moved within their parents or to others, from and to where they stood.
void Figure::CatchUpWithLocalMoves() {
    RestBook& book = Book();
    const physics::ColliderSync& sync = physics::ColliderSync::Default();
    book.changed.clear();
    const bool known = sync.LocalMovesSince(book.seenLocalMoves, book.changed);
    book.seenLocalMoves = sync.localMoves();
    DisturbChanged(known);
}

// The changed bounds are in the world's frame; an incomplete record wakes everyone.
void Figure::DisturbChanged(bool known) {
    RestBook& book = Book();
    // The boxes hung elsewhere are listed afresh for the sleepers still to step.
    book.ForgetGroups();
    if (!known) {
        WakeAll();
        return;
    }
    const physics::PhysicsWorld& world = physics::Physics::DefaultWorld();
    for (const physics::Aabb& bounds : book.changed) {
        const physics::Aabb inWorld = world.FrameToWorldBounds(bounds);
        Disturb(nullptr, Region{inWorld.min, inWorld.max});
    }
}

void Figure::CheckMovesBetweenSteps() {
    RestBook& book = Book();
    physics::ColliderSync& sync = physics::ColliderSync::Default();
    sync.SyncAll();
    if (sync.localMoves() != book.seenLocalMoves) CatchUpWithLocalMoves();
    if (physics::Physics::DefaultWorld().structureVersion() != book.seenStructure) CatchUpWithStructure();
    // Sleepers are looked over below, against the boxes hung elsewhere as they stand now.
    book.lookOverFollows = true;
    if (!book.NoteMovesFromRecord()) {
        const std::span<Figure* const> figures = instances();
        for (size_t i = 0; i < figures.size(); ++i) {
            PrefetchAhead(figures, i);
            figures[i]->NoteMoveBetweenSteps();
        }
        book.WatchMovesUnder(sync.frame());
    }
    book.lookOverFollows = false;
    // Bricks may have come, gone or moved within their figures: every figure's
    // region is taken afresh, so that its next move is told from where it truly was.
    if (book.occupiedEpoch != book.epoch || book.occupiedStructure != book.seenStructure ||
        book.occupiedLocalMoves != book.seenLocalMoves) {
        for (Figure* figure : instances()) figure->RefreshSeenOccupied();
        book.occupiedEpoch = book.epoch;
        book.occupiedStructure = book.seenStructure;
        book.occupiedLocalMoves = book.seenLocalMoves;
    }
    LookOverSleepers();
}

// Boxes hung elsewhere (the hand, the preview) move with their own parents, which
// nothing here follows: every step, they wake the sleepers whose rays they reach.
// A sleeper whose step finds that it still sleeps dozes (DozeIfBehindLeader): the fixed
// pass passes over it until something wakes it. What its step reads of itself changes
// only through calls that wake it, its pose is looked at above, and what it reads
// beyond itself (gravity, its parent's pose) is looked at here once for all dozers.
// The first figure of a step never dozes: its turn prepares the step before anyone
// else's, and a dozer ahead of it would miss what that wakes. Only the figures after it
// in the pass doze, so whoever leaves that place wakes everyone (LeaveRest).
void Figure::LookOverSleepers() {
    RestBook& book = Book();
    if (book.anyDozers && !book.DozersStillHold()) RouseAll();
    const RestBook::SleepersReach* reach = book.ReachOfAll();
    if (reach) {
        // The group is made as the first sleeper would make it. Every sleeper's rays lie
        // within the reach, so only the boxes that come into it can wake any of them.
        const RestBook::Group& group = book.GroupFor(reach->parent.get());
        book.nearForeign.clear();
        for (const Region& foreign : group.foreign) {
            if (Overlaps(foreign, reach->region)) book.nearForeign.push_back(foreign);
        }
        if (book.nearForeign.empty()) return;
        if (const auto* byTop = book.SleepersHighestFirst()) {
            float lowest = book.nearForeign.front().min.y;
            for (const Region& foreign : book.nearForeign) lowest = std::min(lowest, foreign.min.y);
            for (const auto& [top, figure] : *byTop) {
                if (top < lowest) break;
                if (figure->SleepingIn(book.epoch)) figure->WakeIfBoxesHungElsewhereReach(book.nearForeign);
            }
            return;
        }
    }
    const std::span<Figure* const> figures = instances();
    // Sleepers mostly share a parent, so its group is looked up once for each run of them.
    const RestBook::Group* group = nullptr;
    for (size_t i = 0; i < figures.size(); ++i) {
        PrefetchAhead(figures, i);
        Figure* figure = figures[i];
        if (!figure->SleepingIn(book.epoch)) continue;
        if (reach) {
            figure->WakeIfBoxesHungElsewhereReach(book.nearForeign);
            continue;
        }
        // Made when first needed, as before: a new group may move the others in memory.
        if (!group || group->parent != figure->rest_.pose.parent) group = &book.GroupFor(figure->rest_.pose.parent);
        figure->WakeIfBoxesHungElsewhereReach(group->foreign);
    }
}

void Figure::WakeIfBoxesHungElsewhereReach(std::span<const Region> foreignBoxes) {
    for (const Region& foreign : foreignBoxes) {
        if (Overlaps(foreign, rest_.sensed)) {
            Rouse();
            return;
        }
    }
}

// Whatever listeners did in the middle of a step is looked for as at the start of a
// step, so the figures still to step this time see it as they would by looking.
void Figure::CatchUpWithinStep() {
    Book().ForgetGroups();
    CheckMovesBetweenSteps();
}

void Figure::NoteMoveBetweenSteps() {
    const engine::Transform& t = *transform();
    // Nothing was set on the figure since it was seen, not even a parent.
    if (seen_.known && t.ownStamp() == seen_.stamp) return;
    const LocalPose now = LocalPoseOf(t);
    seen_.stamp = t.ownStamp();
    if (seen_.known && now == seen_.pose) return;
    // Moved, it looks again itself, whether its rays still see where they did or not.
    SetDozing(false);
    if (!seen_.known || now.parent != seen_.pose.parent) {
        // Where it was is read only while its old parent lives; otherwise nobody knows.
        if (seen_.known && !seenParent_) {
            WakeAll();
        } else if (seen_.known) {
            Disturb(seen_.pose.parent, seen_.occupied);
        }
        seen_ = {true, now, {}, t.ownStamp()};
        SeeOccupied(Occupied());
        seenParent_ = now.parent;
        Disturb(now.parent, seen_.occupied);
        return;
    }
    const Region after = Occupied();
    if (!LookOverCovers(now.parent)) Disturb(now.parent, Union(seen_.occupied, after));
    seen_.pose = now;
    SeeOccupied(after);
}

// Every sleeper hangs under the reach's parent, and for them this figure's bricks are
// boxes hung elsewhere: a sleeper never fell asleep with one of those in reach of its
// rays, and the look over the sleepers that follows wakes whoever has one there now.
// Where the figure was before the move can have changed no sleeper's rays, so the
// wide disturbance of before and after is left to that look at its boxes as they are.
bool Figure::LookOverCovers(const engine::Transform* parent) const {
    const RestBook& book = Book();
    // Boxes of other parents' groups listed so far in this step would miss the move.
    if (!book.lookOverFollows || book.groupCount != 0) return false;
    const RestBook::SleepersReach* reach = book.ReachOfAll();
    return reach && reach->parent.get() != parent && reach->parent.get() != transform();
}

void Figure::MoveLocally(const engine::Vector3& position) {
    engine::Transform& t = *transform();
    // Resting on the floor asks for the same place every step; setting it again would
    // only mark the figure's subtree changed for every collider and renderer below it.
    if (t.localPosition() == position) return;
    stepRepeats_ = false;
    // A move made by anything else since it was last seen is told first.
    NoteMoveBetweenSteps();
    const Region before = OccupiedAsSeen();
    t.SetLocalPosition(position);
    const Region after = Occupied();
    Disturb(t.parent(), Union(before, after));
    seen_ = {true, LocalPoseOf(t), {}, t.ownStamp()};
    SeeOccupied(after);
}

void Figure::SeeOccupied(const Region& region) {
    const engine::Transform& t = *transform();
    seen_.occupied = region;
    seen_.occupiedExact = true;
    seen_.occupiedStamp = t.ownStamp();
    seen_.occupiedBelowStamp = t.descendantsStamp();
}

// Bricks come, go and move as transforms under the figure, which marks it below. A
// brick's box resized or added without its transform changing is not marked: bricks get
// their boxes as they are made, before any figure reads them. A brick being destroyed
// still counts until it is detached, which only makes the region wider.
bool Figure::SeenOccupiedHolds() const {
    const engine::Transform& t = *transform();
    return seen_.occupiedExact && seen_.occupiedStamp == t.ownStamp() && seen_.occupiedBelowStamp == t.descendantsStamp();
}

void Figure::RefreshSeenOccupied() {
    if (!SeenOccupiedHolds()) SeeOccupied(Occupied());
}

Figure::Region Figure::OccupiedAsSeen() const {
    return SeenOccupiedHolds() ? seen_.occupied : Occupied();
}

// Wakes every sleeper whose rays could reach into `region` (in `parent`'s space).
void Figure::Disturb(const engine::Transform* parent, const Region& region) {
    RestBook& book = Book();
    std::optional<Region> inWorld;
    for (RestBook::Group& group : book.liveGroups()) {
        if (group.parent == parent) continue;
        if (!inWorld) inWorld = TransformBox(LocalToWorld(parent), region);
        group.foreign.push_back(TransformBox(group.toLocal, *inWorld));
    }
    if (book.sleptInEpoch != book.epoch) return;
    // Sleepers mostly share a parent: the region is taken into a parent's space once
    // for each run of sleepers under it.
    const engine::Transform* spaceParent = parent;
    Region inSpace = region;
    if (const RestBook::SleepersReach* reach = book.ReachOfAll()) {
        if (reach->parent.get() != parent) {
            if (!inWorld) inWorld = TransformBox(LocalToWorld(parent), region);
            spaceParent = reach->parent.get();
            inSpace = TransformBox(WorldToLocal(spaceParent), *inWorld);
        }
        // Taken into the sleepers' space exactly as the look at each would take it.
        if (!Overlaps(reach->region, inSpace)) return;
        if (const auto* byTop = book.SleepersHighestFirst()) {
            for (const auto& [top, figure] : *byTop) {
                if (top < inSpace.min.y) break;
                if (figure->SleepingIn(book.epoch) && Overlaps(figure->rest_.sensed, inSpace)) figure->Rouse();
            }
            return;
        }
    }
    const std::span<Figure* const> figures = instances();
    for (size_t i = 0; i < figures.size(); ++i) {
        PrefetchAhead(figures, i);
        Figure* figure = figures[i];
        Rest& rest = figure->rest_;
        if (!figure->SleepingIn(book.epoch)) continue;
        if (rest.pose.parent != spaceParent) {
            if (!inWorld) inWorld = TransformBox(LocalToWorld(parent), region);
            spaceParent = rest.pose.parent;
            inSpace = spaceParent == parent ? region : TransformBox(WorldToLocal(spaceParent), *inWorld);
        }
        if (Overlaps(rest.sensed, inSpace)) figure->Rouse();
    }
}

// The figure's boxes in its parent's space, each grown to a ball around its centre
// so that any turn of the brick stays inside.
Figure::Region Figure::Occupied() const {
    const engine::Transform& t = *transform();
    const engine::Vector3 position = t.localPosition();
    const engine::Quaternion rotation = t.localRotation();
    const engine::Vector3 scale = t.localScale();
    const float scaleReach = LargestAbs(scale);
    Region region;
    for (int i = 0; i < t.childCount(); ++i) {
        const engine::Transform* child = t.GetChild(i);
        const auto* collider = child->GetComponent<physics::BoxCollider>();
        if (!collider) continue;
        const engine::Vector3 childScale = child->localScale();
        const engine::Vector3 center =
            child->localPosition() + child->localRotation() * engine::Vector3::Scale(childScale, collider->center());
        const float reach = 0.5f * engine::Vector3::Scale(collider->size(), childScale).magnitude() * scaleReach;
        Grow(region, position + rotation * engine::Vector3::Scale(scale, center), reach);
    }
    return region;
}

// Where the rays of the bricks (down from their centres, RAY_LENGTH long) run, in
// the parent's space; none when that space is not upright, where down is not down.
std::optional<Figure::Region> Figure::Sensed(const engine::Transform* parent) const {
    engine::Vector3 scale = engine::Vector3::one();
    if (parent) {
        const engine::Vector3 up = parent->up();
        scale = parent->lossyScale();
        if (std::fabs(up.x) > kUprightTolerance || std::fabs(up.z) > kUprightTolerance || !(up.y > 0.0f)) return {};
        if (!(scale.x > 0.0f && scale.y > 0.0f && scale.z > 0.0f)) return {};
    }
    const engine::Matrix4x4 toLocal = parent ? parent->worldToLocalMatrix() : engine::Matrix4x4::identity();
    const float pad = kSensePad / std::min(std::min(scale.x, scale.y), scale.z);
    Region region;
    for (const Level& level : *bricks) {
        for (const auto& brick : level.bricks) {
            if (!brick) return {};
            Grow(region, toLocal.MultiplyPoint(brick->transform()->position()), pad);
        }
    }
    region.min.y -= RAY_LENGTH / scale.y;
    return region;
}

// A sleeper whose epoch has passed or whose parent changed is awake already; its
// remembered parent may be gone and is never read then.
bool Figure::SleepingIn(std::uint64_t epoch) const {
    if (!rest_.asleep) return false;
    return rest_.epoch == epoch && transform()->parent() == rest_.pose.parent;
}

void Figure::TrySleep() {
    const engine::Transform* parent = transform()->parent();
    const std::optional<Region> sensed = Sensed(parent);
    if (!sensed) return;
    RestBook& book = Book();
    for (const Region& foreign : book.GroupFor(parent).foreign) {
        if (Overlaps(foreign, *sensed)) return;
    }
    rest_.asleep = true;
    rest_.epoch = book.epoch;
    book.AddToReach(parent, *sensed);
    book.sleptInEpoch = book.epoch;
    rest_.pose = LocalPoseOf(*transform());
    rest_.poseStamp = transform()->ownStamp();
    rest_.target = localPositionTarget_;
    rest_.gravity = physics::Physics::gravity;
    rest_.parentScale = parent ? parent->lossyScale() : engine::Vector3::one();
    rest_.fromHand = fromHand_;
    rest_.sensed = *sensed;
    book.ListSleeper(*this);
    DozeIfBehindLeader();
}

bool Figure::StillAsleep() const {
    const engine::Transform* parent = transform()->parent();
    if (rest_.epoch != Book().epoch) return false;
    if (waitForDrop_ || isKinematic_ || !(velocity_ == engine::Vector3::zero()) || fromHand_ != rest_.fromHand)
        return false;
    if (!(localPositionTarget_ == rest_.target) || !(physics::Physics::gravity == rest_.gravity)) return false;
    if (transform()->ownStamp() != rest_.poseStamp && !(LocalPoseOf(*transform()) == rest_.pose)) return false;
    if (!parent) return true;
    RestBook::ParentPose& known = Book().parentPose;
    const std::uint64_t stamp = parent->worldStamp();
    if (known.parent != parent || known.stamp != stamp) {
        known = {parent, stamp, IsUpright(*parent), parent->lossyScale()};
    }
    return known.upright && known.scale == rest_.parentScale;
}
