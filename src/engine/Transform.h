#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {

enum class Space { Self, World };

// Position, rotation and scale of a GameObject in its parent's frame. World values
// are computed lazily and cached until this transform or an ancestor changes.
class Transform final : public Component {
public:
    Transform();

    Vector3 localPosition() const { return localPosition_; }
    Quaternion localRotation() const { return localRotation_; }
    Vector3 localScale() const { return localScale_; }
    Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalPosition(const Vector3& position);
    void SetLocalRotation(const Quaternion& rotation);
    void SetLocalScale(const Vector3& scale);
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    void SetLocalPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 position() const {
        if (!worldDirty_) return {localToWorld_.at(0, 3), localToWorld_.at(1, 3), localToWorld_.at(2, 3)};
        return DirtyPosition();
    }
    Quaternion rotation() const {
        if (!worldDirty_ && rotationStamp_ == computedStamp_) return worldRotation_;
        return ComputeRotation();
    }
    // The world scale, exact for hierarchies without skew (rotated non-uniform parents).
    Vector3 lossyScale() const {
        UpdateWorld();
        return worldScale_;
    }
    Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetPosition(const Vector3& position);
    void SetRotation(const Quaternion& rotation);
    void SetEulerAngles(const Vector3& degrees) { SetRotation(Quaternion::Euler(degrees)); }
    void SetPositionAndRotation(const Vector3& position, const Quaternion& rotation);

    Vector3 forward() const { return rotation() * Vector3::forward(); }
    Vector3 right() const { return rotation() * Vector3::right(); }
    Vector3 up() const { return rotation() * Vector3::up(); }

    const Matrix4x4& localToWorldMatrix() const {
        UpdateWorld();
        return localToWorld_;
    }
    // Kept while the world pose stays: a frame's inverse is asked for by drawing,
    // culling, physics and moves under it, several times a frame.
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& point) const { return localToWorldMatrix().MultiplyPoint(point); }
    Vector3 InverseTransformPoint(const Vector3& point) const;
    Vector3 TransformDirection(const Vector3& direction) const { return rotation() * direction; }
    Vector3 InverseTransformDirection(const Vector3& direction) const {
        return Quaternion::Inverse(rotation()) * direction;
    }
    Vector3 TransformVector(const Vector3& vector) const { return localToWorldMatrix().MultiplyVector(vector); }

    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);
    void Translate(const Vector3& translation, Space relativeTo = Space::Self);

    Transform* parent() const { return parent_; }
    Transform* root();
    void SetParent(Transform* parent, bool worldPositionStays = true);
    bool IsChildOf(const Transform* ancestor) const;
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int index) const;
    // The first direct child with that name, or nullptr.
    Transform* Find(std::string_view name) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(static_cast<int>(siblings().size()) - 1); }

    // Changes whenever this transform's world pose changes, through an ancestor too.
    uint64_t worldStamp() const { return UpdateWorld(); }
    // Increases on any transform change anywhere.
    static uint64_t GlobalChangeCount();
    // Increases whenever any transform gains or loses its parent or moves among its
    // siblings: a list of who hangs under whom, in order, stays true while it holds.
    static uint64_t HierarchyChangeCount();

    // Poses within an ancestor, for systems that keep a moving subtree (a tower that
    // turns and rises) in that ancestor's frame: there they change only when something
    // between the two moves, however the ancestor itself moves.
    // The largest own stamp from this transform up to, not including, `ancestor`
    // (0 for the ancestor itself), or std::nullopt when `ancestor` is not above it.
    // It changes whenever the pose within `ancestor` may have changed, a new parent
    // on the way included.
    std::optional<uint64_t> StampWithin(const Transform& ancestor) const;
    // The product of the local matrices from just below `ancestor` down to this one
    // (the identity for the ancestor itself); `ancestor` must be this or above it.
    Matrix4x4 MatrixWithin(const Transform& ancestor) const;
    Quaternion RotationWithin(const Transform& ancestor) const;
    // Exact for hierarchies without skew, like lossyScale.
    Vector3 ScaleWithin(const Transform& ancestor) const;
    const Matrix4x4& localMatrix() const;
    // The stamp of the latest change anywhere below this transform (not of its own), a
    // child gained or lost included: a frame whose subtree is still shows it in one read.
    uint64_t descendantsStamp() const { return descendantsStamp_; }
    // The stamp of this transform's own last change (a new parent included).
    uint64_t ownStamp() const { return ownStamp_; }
    // The link just below `ancestor` on the way up from this transform (this one when
    // `ancestor` is its parent), or nullptr when `ancestor` is not above it.
    const Transform* LinkBelow(const Transform& ancestor) const;

    // Which children had a change in their subtree (their own included), in the order
    // of the changes. A frame that keeps a large subtree in its space reads what
    // changed since it last looked instead of asking every child. A child is named
    // again for a later change unless it is the last one named and nobody has read the
    // record since. Entries are compared, never followed: a child named may have gone
    // since, but not while no transform changed parents.
    struct ChildChanges {
        std::vector<const Transform*> entries;
        // The position of entries.front() in the whole record; older ones are dropped.
        uint64_t base = 0;
        // How many entries some reader has seen.
        mutable size_t read = 0;
        uint64_t end() const { return base + entries.size(); }
        // The end, for a reader that has taken in everything up to it.
        uint64_t ReadToEnd() const {
            read = entries.size();
            return end();
        }
    };
    // Starts keeping the record (it costs the changes below this transform a store).
    void WatchChildren() const;
    // The record, or nullptr while nobody watches.
    const ChildChanges* childChanges() const { return childChanges_.get(); }

private:
    friend class World;

    void MarkChanged();
    void MarkChildrenDirty();
    // The dirty flag moves only through these two, which keep the parent's count of
    // clean children right.
    void BecomeDirty();
    void BecomeClean() const;
    // Brings the cached world values up to date and returns their stamp. Most calls
    // find them clean, so that answer is given where the call is made.
    uint64_t UpdateWorld() const { return worldDirty_ ? RecomputeWorld() : computedStamp_; }
    uint64_t RecomputeWorld() const;
    Vector3 DirtyPosition() const;
    Quaternion ComputeRotation() const;
    const std::vector<Transform*>& siblings() const;
    void DetachFromParent();
    // `from` is the child of this transform the change came through.
    void NoteChangeBelow(uint64_t stamp, const Transform* from);

    // The parent and the stamps side by side: a walk up the chain to check for
    // changes then reads one cache line a link.
    Transform* parent_ = nullptr;
    // The stamp of this transform's own last change. A world stamp is the largest
    // own stamp up the chain: stamps only grow, so any change above shows in it.
    uint64_t ownStamp_;
    uint64_t descendantsStamp_ = 0;
    mutable std::unique_ptr<ChildChanges> childChanges_;
    Vector3 localPosition_;
    Quaternion localRotation_;
    Vector3 localScale_ = Vector3::one();
    std::vector<Transform*> children_;

    // A dirty transform has only dirty descendants, so marking stops at the first
    // one already dirty and a clean one answers without looking up the chain.
    mutable bool worldDirty_ = true;
    // Children whose world values are up to date, in no order. Marking visits only
    // these, so a subtree nobody reads (a tall tower under a turning container) costs
    // nothing to mark again.
    mutable std::vector<Transform*> cleanChildren_;
    mutable uint64_t computedStamp_ = 0;  // world stamp the cached values below belong to
    // The local matrix outlives most recomputations: a turning parent moves thousands
    // of pieces whose own pose stays put.
    mutable bool localMatrixDirty_ = true;
    // Whether the matrices are finite affine ones, which compose the quick way.
    mutable bool localMatrixFinite_ = true;
    mutable bool worldFinite_ = true;
    mutable Matrix4x4 localMatrix_;
    mutable Matrix4x4 localToWorld_;
    // The world position alone, when only it was asked for since the pose changed.
    mutable uint64_t positionStamp_ = 0;
    mutable Vector3 worldPosition_;
    // The world stamp worldRotation_ belongs to.
    mutable uint64_t rotationStamp_ = 0;
    mutable Quaternion worldRotation_;
    mutable Vector3 worldScale_ = Vector3::one();
    // Made for the transforms whose inverse is asked for: the parents, a few dozen.
    struct Inverse {
        uint64_t stamp = 0;
        Matrix4x4 worldToLocal;
    };
    mutable std::unique_ptr<Inverse> inverse_;
};

}  // namespace engine
