#pragma once

#include "engine/math/Vector2.h"

namespace engine {

enum class KeyCode {
    None,
    Left,
    Right,
    Up,
    Down,
    Space,
    Escape,
    Return,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Count
};

// The primary pointer (mouse or first touch) in screen pixels, origin bottom left,
// y up, and the keyboard. The platform feeds it; "this frame" flags hold for the frame
// whose platform events reported them.
class Input {
public:
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);      // held
    static bool GetMouseButtonDown(int button);  // pressed this frame
    static bool GetMouseButtonUp(int button);    // released this frame
    // 1 while the pointer is pressed or was released this frame, as a touch count.
    static int touchCount();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    static int screenWidth();
    static int screenHeight();

    // A press that landed on an interactive UI element belongs to it: the UI claims it
    // and game gestures ignore it until the next press.
    static void ClaimPointer();
    static bool pointerClaimedByUI();

    // The platform's side (also used by tests).
    static void FeedPointerPosition(Vector2 position);
    static void FeedPointerDown(Vector2 position);
    static void FeedPointerUp(Vector2 position);
    static void FeedKeyDown(KeyCode key);
    static void FeedKeyUp(KeyCode key);
    static void FeedScreenSize(int width, int height);
    // Clears the "this frame" flags; the frame loop calls it before pumping events.
    static void BeginFrame();
    static void Reset();
};

}  // namespace engine
