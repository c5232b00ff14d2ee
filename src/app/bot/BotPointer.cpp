/*
 * Turns taps and swipes into a queue of pointer steps, added at the back and taken from the front
 * one per Pump, so gestures queued together play out in order over several calls.
 */
#include "app/bot/BotPointer.h"

#include "engine/Input.h"

namespace app::bot {

void BotPointer::Tap(engine::Vector2 at) {
    steps_.push_back({Kind::Down, at});
    steps_.push_back({Kind::Up, at});
}

void BotPointer::Swipe(engine::Vector2 from, engine::Vector2 to) {
    steps_.push_back({Kind::Down, from});
    steps_.push_back({Kind::Move, (from + to) * 0.5f});
    steps_.push_back({Kind::Up, to});
}

void BotPointer::Pump() {
    if (steps_.empty()) return;
    // Copied, as pop_front would end a reference.
    const Step step = steps_.front();
    steps_.pop_front();
    switch (step.kind) {
        case Kind::Down: engine::Input::FeedPointerDown(step.position); break;
        case Kind::Move: engine::Input::FeedPointerPosition(step.position); break;
        case Kind::Up: engine::Input::FeedPointerUp(step.position); break;
    }
}

}  // namespace app::bot
