/*
 * Keeps each transform's local pose and derives its world pose on demand. A setter writes local
 * values and calls MarkChanged, which takes a new stamp from a global counter, marks the clean
 * part of the subtree dirty and reports the change up the chain. A later read goes up to the
 * nearest clean ancestor and recomputes downwards, caching matrix, position, rotation and inverse
 * each with the stamp it was made for. World setters convert into the parent's frame and go
 * through the local ones. Changes of parent keep the clean-child lists in step with the dirty
 * flags.
 */
#include "engine/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/Assert.h"
#include "engine/GameObject.h"
#include "engine/World.h"

namespace engine {
namespace {

// Stamps are taken by incrementing first, so the smallest is 1 and a cached stamp of 0 means the
// value was never computed.
uint64_t globalChangeCount = 0;
uint64_t hierarchyChangeCount = 0;

// A parent flattened to zero scale on an axis gives a local scale of 0 there instead of infinity
// or NaN.
float SafeDivide(float value, float by) { return std::fabs(by) > 1e-12f ? value / by : 0.0f; }

}  // namespace

Transform::Transform() : ownStamp_(++globalChangeCount) { updates_ = false; }

uint64_t Transform::GlobalChangeCount() { return globalChangeCount; }
uint64_t Transform::HierarchyChangeCount() { return hierarchyChangeCount; }

// The new stamp is taken even when the transform is already dirty, because caches such as the lone
// world position are checked by stamp and not by the flag.
void Transform::MarkChanged() {
    ownStamp_ = ++globalChangeCount;
    localMatrixDirty_ = true;
    BecomeDirty();
    MarkChildrenDirty();
    if (parent_) parent_->NoteChangeBelow(ownStamp_, this);
}

namespace {
constexpr size_t kChildChangesKept = 4096;
}

// Walks to the root, stamping each link. The loop moves `from` up together with `link`, so each
// watched ancestor records its own direct child, not the transform that changed.
void Transform::NoteChangeBelow(uint64_t stamp, const Transform* from) {
    for (Transform* link = this; link; from = link, link = link->parent_) {
        link->descendantsStamp_ = stamp;
        ChildChanges* changes = link->childChanges_.get();
        // A repeat is skipped only while the last entry is unread: changes in A, A, B are recorded
        // as A, B, but once a reader has seen that B, a further change in B is added again.
        if (!changes || (changes->entries.size() > changes->read && changes->entries.back() == from)) continue;
        // Dropping the oldest 2048 entries raises base by the same amount, so positions in the
        // whole record keep their meaning. A read count of 3000 becomes 952; one of 1000 becomes
        // 0. A reader whose saved position is below base has missed entries.
        if (changes->entries.size() >= kChildChangesKept) {
            const size_t half = kChildChangesKept / 2;
            changes->entries.erase(changes->entries.begin(), changes->entries.begin() + static_cast<std::ptrdiff_t>(half));
            changes->base += half;
            changes->read = changes->read > half ? changes->read - half : 0;
        }
        changes->entries.push_back(from);
    }
}

void Transform::WatchChildren() const {
    if (!childChanges_) childChanges_ = std::make_unique<ChildChanges>();
}

// Only the clean children are listed, so marking walks them and nothing else, however
// many children stay dirty: a tall tower's figures that nobody read since it last turned
// cost nothing when it turns again.
void Transform::MarkChildrenDirty() {
    // Children missing from the list are already dirty, and so is everything below them, so the
    // recursion can pass them by.
    for (Transform* child : cleanChildren_) {
        child->worldDirty_ = true;
        child->MarkChildrenDirty();
    }
    cleanChildren_.clear();
}

void Transform::BecomeDirty() {
    if (worldDirty_) return;
    worldDirty_ = true;
    if (!parent_) return;
    std::vector<Transform*>& clean = parent_->cleanChildren_;
    // The list has no order, so the last entry fills the gap and nothing is shifted. This must run
    // while parent_ is still the parent whose list holds this transform.
    const auto listed = std::find(clean.begin(), clean.end(), this);
    ENGINE_ASSERT(listed != clean.end(), "a clean child must be listed by its parent");
    *listed = clean.back();
    clean.pop_back();
}

// The parent must be clean before this is called: marking from above reaches only listed children
// of clean transforms, so a clean child under a dirty parent could miss a later change.
void Transform::BecomeClean() const {
    if (!worldDirty_) return;
    worldDirty_ = false;
    if (parent_) parent_->cleanChildren_.push_back(const_cast<Transform*>(this));
}

std::optional<uint64_t> Transform::StampWithin(const Transform& ancestor) const {
    uint64_t stamp = 0;
    for (const Transform* link = this; link; link = link->parent_) {
        if (link == &ancestor) return stamp;
        // Taken after the ancestor check, so the ancestor's own stamp never counts. With stamps of
        // 4 here and 7 on the link between, the result is 7.
        stamp = std::max(stamp, link->ownStamp_);
    }
    return std::nullopt;
}

const Transform* Transform::LinkBelow(const Transform& ancestor) const {
    for (const Transform* link = this; link; link = link->parent_) {
        if (link->parent_ == &ancestor) return link;
    }
    return nullptr;
}

const Matrix4x4& Transform::localMatrix() const {
    if (localMatrixDirty_) {
        localMatrix_ = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        // This flag is refreshed together with the matrix, so callers must call localMatrix()
        // before they read it.
        localMatrixFinite_ = localMatrix_.IsFiniteAffine();
        localMatrixDirty_ = false;
    }
    return localMatrix_;
}

namespace {

// Transforms' matrices are affine, and while they stay finite their product can
// leave out the last row's exact zeros and still come out the same to the bit.
Matrix4x4 Compose(const Matrix4x4& above, bool aboveFinite, const Matrix4x4& local, bool localFinite) {
    // Zero times infinity or NaN is not zero, so with non-finite values the shortcut could differ
    // from the full product.
    return aboveFinite && localFinite ? Matrix4x4::MultiplyAffine(above, local) : above * local;
}

}  // namespace

// Built from the top down, in the order the world matrix is.
Matrix4x4 Transform::MatrixWithin(const Transform& ancestor) const {
    if (this == &ancestor) return Matrix4x4::identity();
    ENGINE_ASSERT(parent_, "MatrixWithin needs an ancestor of this transform");
    if (parent_ == &ancestor) return localMatrix();
    const Matrix4x4 above = parent_->MatrixWithin(ancestor);
    const Matrix4x4& local = localMatrix();
    return Compose(above, above.IsFiniteAffine(), local, localMatrixFinite_);
}

Quaternion Transform::RotationWithin(const Transform& ancestor) const {
    if (this == &ancestor) return Quaternion::identity();
    ENGINE_ASSERT(parent_, "RotationWithin needs an ancestor of this transform");
    if (parent_ == &ancestor) return localRotation_;
    // Normalizing at each link, as the world rotation does, keeps rounding errors from building up
    // along a deep chain.
    return Quaternion::Normalize(parent_->RotationWithin(ancestor) * localRotation_);
}

Vector3 Transform::ScaleWithin(const Transform& ancestor) const {
    if (this == &ancestor) return Vector3::one();
    ENGINE_ASSERT(parent_, "ScaleWithin needs an ancestor of this transform");
    if (parent_ == &ancestor) return localScale_;
    return Vector3::Scale(parent_->ScaleWithin(ancestor), localScale_);
}

// Callers ask for the stamp to decide whether to read the pose, so computing the
// pose on the way costs one walk up the chain instead of two.
uint64_t Transform::RecomputeWorld() const {
    // The world stamp is the largest own stamp up the chain: own 5 under a parent at 9 gives 9,
    // and a later change above that takes stamp 12 gives 12. UpdateWorld on the parent also brings
    // its matrix and scale up to date for use below.
    uint64_t stamp = ownStamp_;
    if (parent_) stamp = std::max(stamp, parent_->UpdateWorld());
    BecomeClean();
    if (stamp == computedStamp_) return stamp;
    const Matrix4x4& local = localMatrix();
    if (parent_) {
        localToWorld_ = Compose(parent_->localToWorld_, parent_->worldFinite_, local, localMatrixFinite_);
        worldFinite_ = localToWorld_.IsFiniteAffine();
        worldScale_ = Vector3::Scale(parent_->worldScale_, localScale_);
    } else {
        localToWorld_ = local;
        worldFinite_ = localMatrixFinite_;
        worldScale_ = localScale_;
    }
    computedStamp_ = stamp;
    return stamp;
}

void Transform::SetLocalPosition(const Vector3& position) {
    localPosition_ = position;
    MarkChanged();
}

void Transform::SetLocalRotation(const Quaternion& rotation) {
    localRotation_ = Quaternion::Normalize(rotation);
    MarkChanged();
}

void Transform::SetLocalScale(const Vector3& scale) {
    localScale_ = scale;
    MarkChanged();
}

void Transform::SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    localPosition_ = position;
    localRotation_ = Quaternion::Normalize(rotation);
    MarkChanged();
}

// Many positions are read under a parent that moved (the bricks of a falling figure)
// where nothing else of the pose is wanted. The translation column of the world
// matrix takes its own place through the parent's matrix alone, in the order the
// full product sums it, so it is the same to the bit without the rest.
Vector3 Transform::DirtyPosition() const {
    if (!parent_) {
        const Matrix4x4& m = localToWorldMatrix();
        return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    }
    // Only the parent is brought up to date; this transform stays dirty and unlisted. Later
    // changes above therefore don't mark it, and the comparison of stamps is what shows that the
    // kept position is out of date.
    const uint64_t stamp = std::max(ownStamp_, parent_->UpdateWorld());
    if (stamp == computedStamp_) {
        const Matrix4x4& m = localToWorldMatrix();
        return {m.at(0, 3), m.at(1, 3), m.at(2, 3)};
    }
    if (stamp != positionStamp_) {
        // Under an unrotated parent at x = 10 with scale 2, a local x of 3 gives 2 * 3 + 10 = 16.
        const Matrix4x4& p = parent_->localToWorld_;
        float place[3];
        for (int row = 0; row < 3; ++row) {
            float s = 0.0f;
            s += p.at(row, 0) * localPosition_.x;
            s += p.at(row, 1) * localPosition_.y;
            s += p.at(row, 2) * localPosition_.z;
            s += p.at(row, 3);
            place[row] = s;
        }
        worldPosition_ = {place[0], place[1], place[2]};
        positionStamp_ = stamp;
    }
    return worldPosition_;
}

// Made when asked for, from the parent's as UpdateWorld would have made it: most
// poses recomputed under a moving parent are read for their matrix alone.
Quaternion Transform::ComputeRotation() const {
    const uint64_t stamp = UpdateWorld();
    if (rotationStamp_ != stamp) {
        // The parent's rotation() recurses up the chain and caches at each link, so siblings read
        // afterwards reuse it. A root's local rotation needs no normalizing here, as the code that
        // writes it has done so.
        worldRotation_ = parent_ ? Quaternion::Normalize(parent_->rotation() * localRotation_) : localRotation_;
        rotationStamp_ = stamp;
    }
    return worldRotation_;
}

// Stamps only grow and a world stamp names the pose it was computed for, so the
// inverse made for a stamp stays the inverse of the pose while the stamp does.
Matrix4x4 Transform::worldToLocalMatrix() const {
    const uint64_t stamp = UpdateWorld();
    if (!inverse_) {
        inverse_ = std::make_unique<Inverse>(Inverse{stamp, localToWorld_.Inverse()});
    } else if (inverse_->stamp != stamp) {
        inverse_->stamp = stamp;
        inverse_->worldToLocal = localToWorld_.Inverse();
    }
    return inverse_->worldToLocal;
}

Vector3 Transform::InverseTransformPoint(const Vector3& point) const {
    return worldToLocalMatrix().MultiplyPoint(point);
}

void Transform::SetPosition(const Vector3& position) {
    // The reverse of the world read: under an unrotated parent at x = 10 with scale 2, world x 16
    // becomes local x 3.
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternion& rotation) {
    SetLocalRotation(parent_ ? Quaternion::Inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3& position, const Quaternion& rotation) {
    if (!parent_) return SetLocalPositionAndRotation(position, rotation);
    // Both conversions depend on the parent alone, so they can be made together and the change is
    // marked once instead of twice.
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(position),
                                Quaternion::Inverse(parent_->rotation()) * rotation);
}

// Multiplying the turn on the right applies it about the transform's own axes; multiplying it on
// the left of the world rotation applies it about the world's axes.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion turn = Quaternion::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self) {
        SetLocalRotation(localRotation_ * turn);
    } else {
        SetRotation(turn * rotation());
    }
}

void Transform::Translate(const Vector3& translation, Space relativeTo) {
    // Self space follows the transform's rotation but not its scale, so a translation of length 1
    // moves one world unit even on an enlarged object.
    Vector3 world = relativeTo == Space::Self ? TransformDirection(translation) : translation;
    SetPosition(position() + world);
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself; SetParent relies on
    // that to refuse a transform as its own parent.
    for (const Transform* t = this; t; t = t->parent_) {
        if (t == ancestor) return true;
    }
    return false;
}

// Leaving the clean list and reporting the change both need the old parent_, so the pointer is
// cleared last. The children are not marked dirty and no own stamp is taken here; in SetParent the
// closing MarkChanged does both.
void Transform::DetachFromParent() {
    if (!parent_) return;
    BecomeDirty();
    ++hierarchyChangeCount;
    parent_->NoteChangeBelow(++globalChangeCount, this);
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    ENGINE_ASSERT(!parent || !parent->IsChildOf(this),
                  "SetParent would make a transform its own ancestor; pick a parent outside its subtree");
    if (parent == parent_) return;
    // The world pose has to be read while the old chain is still linked. These reads also leave
    // this transform clean.
    Vector3 worldPosition = position();
    Quaternion worldRotation = rotation();
    Vector3 worldScale = lossyScale();
    // DetachFromParent returns early for a root, so the flag must be set here. Otherwise the root
    // would still be clean when it gets its new parent, and MarkChanged would look for it in a
    // clean list it never joined.
    BecomeDirty();
    DetachFromParent();
    parent_ = parent;
    ++hierarchyChangeCount;
    if (parent_) parent_->children_.push_back(this);
    // When false, the local values are kept and the object jumps to wherever they place it under
    // the new parent. When true, they are solved for the new frame: a world scale of 4 under a
    // parent scale of 2 becomes a local scale of 2.
    if (worldPositionStays) {
        if (parent_) {
            Vector3 parentScale = parent_->lossyScale();
            localPosition_ = parent_->InverseTransformPoint(worldPosition);
            localRotation_ = Quaternion::Normalize(Quaternion::Inverse(parent_->rotation()) * worldRotation);
            localScale_ = {SafeDivide(worldScale.x, parentScale.x), SafeDivide(worldScale.y, parentScale.y),
                           SafeDivide(worldScale.z, parentScale.z)};
        } else {
            localPosition_ = worldPosition;
            localRotation_ = worldRotation;
            localScale_ = worldScale;
        }
    }
    // Needed even when the world pose stays the same, since the cached values and the subtree's
    // stamps belong to the old chain.
    MarkChanged();
    if (World* world = World::CurrentOrNull()) world->RefreshActivation(*gameObject());
}

Transform* Transform::GetChild(int index) const {
    ENGINE_ASSERT(index >= 0 && index < childCount(), "GetChild index is outside [0, childCount)");
    return children_[static_cast<size_t>(index)];
}

Transform* Transform::Find(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->gameObject()->name() == name) return child;
    }
    return nullptr;
}

// A root has no sibling list and gets the shared empty one, so its sibling index is 0 and
// SetAsLastSibling passes -1, which SetSiblingIndex ignores for a root.
const std::vector<Transform*>& Transform::siblings() const {
    static const std::vector<Transform*> none;
    return parent_ ? parent_->children_ : none;
}

int Transform::GetSiblingIndex() const {
    const auto& list = siblings();
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? 0 : static_cast<int>(it - list.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& list = parent_->children_;
    list.erase(std::find(list.begin(), list.end(), this));
    // The index counts positions after this transform has been taken out: moving A to 2 in A, B, C
    // gives B, C, A. Larger values also put it last, and negative ones put it first.
    size_t at = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(list.size())));
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), this);
    // Order doesn't affect any pose, so no stamp is taken; only holders of hierarchy lists need to
    // notice.
    ++hierarchyChangeCount;
}

}  // namespace engine
