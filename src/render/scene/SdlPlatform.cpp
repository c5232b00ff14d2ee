/*
 * Empties the window's event queue once per pump and turns each event into a call on engine::Input
 * or on the engine itself. PumpEvents refreshes the screen size, then passes the events to
 * Dispatch in the order the window gave them. ToKeyCode translates keys, with None standing for a
 * key to ignore.
 */
#include "render/scene/SdlPlatform.h"

#include "engine/Engine.h"
#include "engine/Input.h"
#include "render/Window.h"

namespace render {

namespace {

engine::KeyCode ToKeyCode(Key key) {
    switch (key) {
        case Key::Left: return engine::KeyCode::Left;
        case Key::Right: return engine::KeyCode::Right;
        case Key::Up: return engine::KeyCode::Up;
        case Key::Down: return engine::KeyCode::Down;
        case Key::Space: return engine::KeyCode::Space;
        case Key::Escape: return engine::KeyCode::Escape;
        case Key::Return: return engine::KeyCode::Return;
        case Key::Other: break;
    }
    return engine::KeyCode::None;
}

}  // namespace

void SdlPlatform::PumpEvents(engine::Engine& engine) {
    // The list is a member so that its storage is reused from one pump to the next.
    events_.clear();
    window_.PollEvents(events_);
    // Fed on each pump, ahead of the events, so the size is current even when no Resized event
    // came.
    engine::Input::FeedScreenSize(window_.drawableWidth(), window_.drawableHeight());
    for (const WindowEvent& event : events_) Dispatch(engine, event);
}

void SdlPlatform::Dispatch(engine::Engine& engine, const WindowEvent& event) {
    using Type = WindowEvent::Type;
    switch (event.type) {
        case Type::PointerDown: engine::Input::FeedPointerDown(event.position); break;
        case Type::PointerMove: engine::Input::FeedPointerPosition(event.position); break;
        case Type::PointerUp: engine::Input::FeedPointerUp(event.position); break;
        case Type::KeyDown:
            // Auto-repeat is dropped, so holding a key feeds a single key down until it is
            // released.
            if (!event.repeat && ToKeyCode(event.key) != engine::KeyCode::None) engine::Input::FeedKeyDown(ToKeyCode(event.key));
            break;
        case Type::KeyUp:
            if (ToKeyCode(event.key) != engine::KeyCode::None) engine::Input::FeedKeyUp(ToKeyCode(event.key));
            break;
        case Type::FocusGained: engine.NotifyFocus(true); break;
        case Type::FocusLost: engine.NotifyFocus(false); break;
        case Type::Minimised: engine.NotifyPause(true); break;
        case Type::Restored: engine.NotifyPause(false); break;
        case Type::CloseRequested: engine.Quit(); break;
        case Type::Resized: engine::Input::FeedScreenSize(event.width, event.height); break;
    }
}

}  // namespace render
