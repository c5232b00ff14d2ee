#pragma once

#include "engine/math/Vector2.h"

enum class GestureKind { None, Rotate, Flip, Drop };

struct Gesture {
    GestureKind kind = GestureKind::None;
    bool clockwise = false;
};

// Classifies a pointer's travel from press to release (screen pixels, y up). First
// match wins: a sideways swipe beyond the gap, an up swipe beyond it, a down swipe or
// a tap; a travel of exactly the gap sideways is nothing.
Gesture ClassifyGesture(engine::Vector2 travel, float gap);
