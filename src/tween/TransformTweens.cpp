/*
 * Builds ready-made transform tweens by pairing a getter and a setter for one property with the
 * matching call on the default manager. The closures hold a Handle instead of the raw pointer, and
 * a target from TargetOf travels with them to report when the object is gone. The functions
 * themselves neither read nor write the transform; that is left to the closures while the tween
 * runs. Null is turned away first, either directly or by the overload or helper a function
 * forwards to.
 */
#include "tween/TransformTweens.h"

#include "engine/Handle.h"
#include "engine/Transform.h"
#include "tween/TweenManager.h"

namespace tween {

using engine::Handle;
using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

// The raw pointer serves only as the key to kill by. Liveness goes through the handle, copied into
// the lambda so that the check does not depend on the caller's pointer staying valid.
Target TargetOf(Transform* transform) {
    Handle<Transform> handle(transform);
    return Target{transform, [handle] { return handle.get() != nullptr; }};
}

namespace {

TweenManager& Manager() { return TweenManager::Default(); }

// Getters and setters are only called while the target is alive (the manager checks
// first), so they may dereference the handle.
struct Accessors {
    // Each lambda copies this handle with [t = t]. Capturing `this` would dangle, because the
    // Accessors object is a local of the function that builds the tween and is gone before the
    // tween plays.
    Handle<Transform> t;

    Getter<Vector3> position() const { return [t = t] { return t->position(); }; }
    Setter<Vector3> setPosition() const { return [t = t](Vector3 v) { t->SetPosition(v); }; }
    Getter<Vector3> localPosition() const { return [t = t] { return t->localPosition(); }; }
    Setter<Vector3> setLocalPosition() const { return [t = t](Vector3 v) { t->SetLocalPosition(v); }; }
    Getter<Quaternion> rotation() const { return [t = t] { return t->rotation(); }; }
    Setter<Quaternion> setRotation() const { return [t = t](Quaternion q) { t->SetRotation(q); }; }
    Getter<Quaternion> localRotation() const { return [t = t] { return t->localRotation(); }; }
    Setter<Quaternion> setLocalRotation() const { return [t = t](Quaternion q) { t->SetLocalRotation(q); }; }
    Getter<Vector3> localScale() const { return [t = t] { return t->localScale(); }; }
    Setter<Vector3> setLocalScale() const { return [t = t](Vector3 v) { t->SetLocalScale(v); }; }
};

// Tweens one coordinate as a plain float. The axis must be 0, 1 or 2, and `local` picks the space
// for reading and writing alike.
Tween MoveAxis(Transform* transform, int axis, float to, float duration, bool local) {
    if (transform == nullptr) return {};
    Handle<Transform> t(transform);
    Getter<float> get = [t, axis, local] { return (local ? t->localPosition() : t->position())[axis]; };
    Setter<float> set = [t, axis, local](float value) {
        // Reading the position afresh on each write keeps the other two coordinates as they are
        // now, so X and Y tweens can run together: writing y = 5 on (1, 2, 3) gives (1, 5, 3).
        Vector3 p = local ? t->localPosition() : t->position();
        p[axis] = value;
        if (local) t->SetLocalPosition(p);
        else t->SetPosition(p);
    };
    return Manager().To(std::move(get), std::move(set), to, duration, TargetOf(transform));
}

}  // namespace

// Each write replaces all three coordinates, so a single-axis move running at the same time would
// fight with it over that axis.
Tween DOMove(Transform* transform, Vector3 to, float duration) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().To(a.position(), a.setPosition(), to, duration, TargetOf(transform));
}

// The false at the end selects world space.
Tween DOMoveX(Transform* transform, float to, float duration) { return MoveAxis(transform, 0, to, duration, false); }
Tween DOMoveY(Transform* transform, float to, float duration) { return MoveAxis(transform, 1, to, duration, false); }
Tween DOMoveZ(Transform* transform, float to, float duration) { return MoveAxis(transform, 2, to, duration, false); }

// The destination is relative to the parent, so the transform goes on following a moving parent
// during the tween.
Tween DOLocalMove(Transform* transform, Vector3 to, float duration) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().To(a.localPosition(), a.setLocalPosition(), to, duration, TargetOf(transform));
}

// The true at the end selects local space, where x, y and z are the parent's axes rather than the
// transform's own.
Tween DOLocalMoveX(Transform* transform, float to, float duration) { return MoveAxis(transform, 0, to, duration, true); }
Tween DOLocalMoveY(Transform* transform, float to, float duration) { return MoveAxis(transform, 1, to, duration, true); }
Tween DOLocalMoveZ(Transform* transform, float to, float duration) { return MoveAxis(transform, 2, to, duration, true); }

// ToEuler interpolates angle by angle, which is why a mode is needed here to say how far each axis
// turns.
Tween DORotate(Transform* transform, Vector3 euler, float duration, RotateMode mode) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().ToEuler(a.rotation(), a.setRotation(), euler, duration, mode, TargetOf(transform));
}

// Takes no mode: a quaternion cannot tell 10 degrees from 370, so turns beyond a full circle need
// the Euler version.
Tween DORotateQuaternion(Transform* transform, Quaternion to, float duration) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().To(a.rotation(), a.setRotation(), to, duration, TargetOf(transform));
}

// The angles are relative to the parent, unlike in DORotate.
Tween DOLocalRotate(Transform* transform, Vector3 euler, float duration, RotateMode mode) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().ToEuler(a.localRotation(), a.setLocalRotation(), euler, duration, mode, TargetOf(transform));
}

Tween DOLocalRotateQuaternion(Transform* transform, Quaternion to, float duration) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    // Getter and setter must come from the same space; mixing local and world would make a
    // parented transform jump as the tween begins.
    return Manager().To(a.localRotation(), a.setLocalRotation(), to, duration, TargetOf(transform));
}

// Ends at the same scale on each axis even from an uneven start: (1, 2, 1) with `to` 3 ends at (3,
// 3, 3).
Tween DOScale(Transform* transform, float to, float duration) { return DOScale(transform, Vector3{to, to, to}, duration); }

// The end is a scale to arrive at, not a factor on the current one.
Tween DOScale(Transform* transform, Vector3 to, float duration) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().To(a.localScale(), a.setLocalScale(), to, duration, TargetOf(transform));
}

Tween DOPunchPosition(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    // Local position is used so that the punch rides on top of any movement of the parent.
    return Manager().Punch(a.localPosition(), a.setLocalPosition(), punch, duration, vibrato, elasticity, TargetOf(transform));
}

// The punch holds degrees per Euler axis. It needs its own manager call because the offset is
// added to angles and then turned back into a quaternion.
Tween DOPunchRotation(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().PunchRotation(a.localRotation(), a.setLocalRotation(), punch, duration, vibrato, elasticity,
                                   TargetOf(transform));
}

// The punch is added, not multiplied: 0.5 on a scale of 1 swings towards 1.5, and on a scale of 4
// towards 4.5.
Tween DOPunchScale(Transform* transform, Vector3 punch, float duration, int vibrato, float elasticity) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().Punch(a.localScale(), a.setLocalScale(), punch, duration, vibrato, elasticity, TargetOf(transform));
}

// Strength is per axis, and a 0 keeps that axis still: (1, 0, 1) never moves y. Duration comes
// before strength here, while the punches take their vector first.
Tween DOShakePosition(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().Shake(a.localPosition(), a.setLocalPosition(), duration, strength, vibrato, randomness, fadeOut,
                           TargetOf(transform));
}

Tween DOShakePosition(Transform* transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakePosition(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// Strength is in degrees for each Euler axis, so (0, 0, 15) rocks about z alone.
Tween DOShakeRotation(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().ShakeRotation(a.localRotation(), a.setLocalRotation(), duration, strength, vibrato, randomness,
                                   fadeOut, TargetOf(transform));
}

Tween DOShakeRotation(Transform* transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeRotation(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

// The offset is added to the scale, so a strength above the current scale can push an axis through
// zero and mirror the object.
Tween DOShakeScale(Transform* transform, float duration, Vector3 strength, int vibrato, float randomness, bool fadeOut) {
    if (transform == nullptr) return {};
    Accessors a{transform};
    return Manager().Shake(a.localScale(), a.setLocalScale(), duration, strength, vibrato, randomness, fadeOut,
                           TargetOf(transform));
}

// Equal strengths do not mean even scaling: each axis gets its own part of the random direction,
// so the shape wobbles.
Tween DOShakeScale(Transform* transform, float duration, float strength, int vibrato, float randomness, bool fadeOut) {
    return DOShakeScale(transform, duration, Vector3{strength, strength, strength}, vibrato, randomness, fadeOut);
}

}  // namespace tween
