/*
 * Keeps one shared snapshot of pointer, keyboard and screen size, which the Feed functions write
 * and the query functions read. Held flags last from press to release, while down and up flags
 * mark edges and stay set until BeginFrame clears them. BeginFrame therefore has to run before a
 * frame's events are fed: run after them, it would erase the presses before game code could read
 * them. Nothing here locks, so feeding and reading must not overlap across threads.
 */
#include "engine/Input.h"

#include <array>
#include <cstddef>

namespace engine {
namespace {

constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);

struct InputState {
    Vector2 pointer;
    bool held = false;
    bool down = false;
    bool up = false;
    bool claimed = false;
    std::array<bool, kKeys> keyHeld{};
    std::array<bool, kKeys> keyDown{};
    std::array<bool, kKeys> keyUp{};
    int width = 1080;
    int height = 1920;
};

InputState state;

// A value outside the enum's range maps to slot 0, which keeps the array accesses in bounds.
size_t Index(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < kKeys ? i : 0;
}

}  // namespace

Vector2 Input::mousePosition() { return state.pointer; }
// Only the primary button exists; other buttons read as never pressed.
bool Input::GetMouseButton(int button) { return button == 0 && state.held; }
bool Input::GetMouseButtonDown(int button) { return button == 0 && state.down; }
bool Input::GetMouseButtonUp(int button) { return button == 0 && state.up; }
int Input::touchCount() { return state.held || state.up ? 1 : 0; }

bool Input::GetKey(KeyCode key) { return key != KeyCode::None && state.keyHeld[Index(key)]; }
bool Input::GetKeyDown(KeyCode key) { return key != KeyCode::None && state.keyDown[Index(key)]; }
bool Input::GetKeyUp(KeyCode key) { return key != KeyCode::None && state.keyUp[Index(key)]; }

int Input::screenWidth() { return state.width; }
int Input::screenHeight() { return state.height; }

void Input::ClaimPointer() { state.claimed = true; }
bool Input::pointerClaimedByUI() { return state.claimed; }

void Input::FeedPointerPosition(Vector2 position) { state.pointer = position; }

// A press while already held only moves the pointer, so it raises no second edge and keeps the
// current claim. A real press drops the old claim, so the UI has to claim after the press is fed.
void Input::FeedPointerDown(Vector2 position) {
    state.pointer = position;
    if (state.held) return;
    state.held = true;
    state.down = true;
    state.claimed = false;
}

// down is left as it is, so a press and release fed in one frame report both edges with held
// already false.
void Input::FeedPointerUp(Vector2 position) {
    state.pointer = position;
    if (!state.held) return;
    state.held = false;
    state.up = true;
}

void Input::FeedKeyDown(KeyCode key) {
    size_t i = Index(key);
    if (key == KeyCode::None || state.keyHeld[i]) return;  // key repeat is not a new press
    state.keyHeld[i] = true;
    state.keyDown[i] = true;
}

void Input::FeedKeyUp(KeyCode key) {
    size_t i = Index(key);
    if (key == KeyCode::None || !state.keyHeld[i]) return;
    state.keyHeld[i] = false;
    state.keyUp[i] = true;
}

// A size with a zero or negative side is ignored whole, so both sides stay positive.
void Input::FeedScreenSize(int width, int height) {
    if (width > 0 && height > 0) {
        state.width = width;
        state.height = height;
    }
}

void Input::BeginFrame() {
    state.down = false;
    state.up = false;
    state.keyDown.fill(false);
    state.keyUp.fill(false);
}

void Input::Reset() { state = InputState{}; }

}  // namespace engine
