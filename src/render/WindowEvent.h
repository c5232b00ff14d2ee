#pragma once

#include "engine/math/Vector2.h"

namespace render {

enum class Key { Left, Right, Up, Down, Space, Escape, Return, Other };

// Platform events as plain values. Pointer positions are drawable pixels with
// the origin at the bottom left and y up.
struct WindowEvent {
    enum class Type {
        PointerDown,
        PointerMove,
        PointerUp,
        KeyDown,
        KeyUp,
        FocusGained,
        FocusLost,
        Minimised,
        Restored,
        CloseRequested,
        Resized,
    };

    Type type;
    engine::Vector2 position;  // pointer events
    Key key = Key::Other;      // key events
    bool repeat = false;       // key held down
    int width = 0;             // Resized: new drawable size
    int height = 0;
};

}  // namespace render
