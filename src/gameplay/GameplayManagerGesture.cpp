/*
 * Turns a finished pointer travel into a gesture; with a gap of 50, a travel of (60, 80) flips,
 * because sideways must dominate to rotate.
 */
#include "gameplay/GameplayManagerGesture.h"

#include <cmath>

Gesture ClassifyGesture(engine::Vector2 travel, float gap) {
    const float dx = travel.x;
    const float dy = travel.y;
    if (std::fabs(dx) > gap && std::fabs(dx) > std::fabs(dy)) return {GestureKind::Rotate, dx > 0.0f};
    if (dy > gap) return {GestureKind::Flip, false};
    if (dy < -gap || std::fabs(dx) < gap) return {GestureKind::Drop, false};
    return {};
}
