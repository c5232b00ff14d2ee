#pragma once

#include <memory>

#include "app/bot/BotPointer.h"
#include "engine/Platform.h"

namespace app::bot {

// Wraps the real platform (window or none): after its events, the built-in player's
// pointer delivers its next event, so the game reads both through the same Input.
class BotPlatform final : public engine::Platform {
public:
    BotPlatform(std::unique_ptr<engine::Platform> inner, BotPointer& pointer)
        : inner_(std::move(inner)), pointer_(pointer) {}

    void PumpEvents(engine::Engine& engine) override {
        if (inner_) inner_->PumpEvents(engine);
        pointer_.Pump();
    }

private:
    std::unique_ptr<engine::Platform> inner_;
    BotPointer& pointer_;
};

}  // namespace app::bot
