/*
 * Declares one-call tweens that move, rotate, scale, punch or shake a transform. The returned
 * Tween can be set up further, controlled or placed in a sequence. Move, rotate and scale calls
 * take a destination and stay there, while punches and shakes take the size of an offset and come
 * back to the start. Punches and shakes of position and rotation work in local space, though their
 * names do not say so.
 */
#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "tween/Tween.h"
#include "tween/TweenTypes.h"

namespace engine {
// Only pointers are passed here, so a forward declaration is enough and users of this header avoid
// the full class.
class Transform;
}

// Transform animations on the default manager. Each is keyed by the transform, so
// Tween::Kill(transform) stops them, and dies with the transform's object. A null
// transform gives an inert handle.
namespace tween {

// Also useful for a hand-made tween on a transform: with this target it is stopped by the same key
// and ends with the object.
Target TargetOf(engine::Transform* transform);

Tween DOMove(engine::Transform* transform, engine::Vector3 to, float duration);
// Leaves the other two coordinates alone, so moves on different axes can overlap.
Tween DOMoveX(engine::Transform* transform, float to, float duration);
Tween DOMoveY(engine::Transform* transform, float to, float duration);
Tween DOMoveZ(engine::Transform* transform, float to, float duration);
Tween DOLocalMove(engine::Transform* transform, engine::Vector3 to, float duration);
Tween DOLocalMoveX(engine::Transform* transform, float to, float duration);
Tween DOLocalMoveY(engine::Transform* transform, float to, float duration);
Tween DOLocalMoveZ(engine::Transform* transform, float to, float duration);

// Angles are in degrees. Fast turns each axis by at most 180 degrees, so going from 0 to 270 turns
// by -90; a mode other than Fast keeps the angles as given.
Tween DORotate(engine::Transform* transform, engine::Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DORotateQuaternion(engine::Transform* transform, engine::Quaternion to, float duration);
Tween DOLocalRotate(engine::Transform* transform, engine::Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotateQuaternion(engine::Transform* transform, engine::Quaternion to, float duration);

Tween DOScale(engine::Transform* transform, float to, float duration);
Tween DOScale(engine::Transform* transform, engine::Vector3 to, float duration);

// Vibrato counts swings per second, with at least two in all. Elasticity is held to 0 to 1, where
// 0 removes the swing against the punch.
Tween DOPunchPosition(engine::Transform* transform, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchRotation(engine::Transform* transform, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);
Tween DOPunchScale(engine::Transform* transform, engine::Vector3 punch, float duration, int vibrato = 10, float elasticity = 1.0f);

// Randomness is held to 0 to 180 degrees, and 0 shakes back and forth along one line. With fadeOut
// off, the strength stays full until the last return to zero.
Tween DOShakePosition(engine::Transform* transform, float duration, engine::Vector3 strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
// A call without a strength picks this overload, since the vector one has no default for it.
Tween DOShakePosition(engine::Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
// A scalar strength shakes all three Euler angles.
Tween DOShakeRotation(engine::Transform* transform, float duration, engine::Vector3 strength, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeRotation(engine::Transform* transform, float duration, float strength = 90.0f, int vibrato = 10,
                      float randomness = 90.0f, bool fadeOut = true);
Tween DOShakeScale(engine::Transform* transform, float duration, engine::Vector3 strength, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);
// The default strength equals the whole size of an object at scale 1, so a slight wobble needs far
// less.
Tween DOShakeScale(engine::Transform* transform, float duration, float strength = 1.0f, int vibrato = 10,
                   float randomness = 90.0f, bool fadeOut = true);

}  // namespace tween
