#pragma once

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Handle.h"

// A segment of pre-built tower. Its floor's world height is the bottom of the tower;
// the floor's collider is tagged "Quad", which is how a falling figure knows it.
// While enabled it is the frame physics and drawing keep the tower in, so the tower
// turning and rising moves one frame instead of every brick.
class Stack : public engine::Component {
public:
    static constexpr const char* FLOOR_TAG = "Quad";

    // The segment's height, the unit in which the levels mode measures the tower.
    int height = 0;
    engine::Handle<engine::GameObject> floor;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};
