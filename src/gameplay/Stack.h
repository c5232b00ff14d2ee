#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

// A segment of pre-built tower. Its floor's world height is the bottom of the tower;
// the floor's collider is tagged "Quad", which is how a falling figure knows it.
class Stack : public engine::Component {
public:
    static constexpr const char* FLOOR_TAG = "Quad";

    // The segment's height, the unit in which the levels mode measures the tower.
    int height = 0;
    engine::Handle<engine::GameObject> floor;
};
