#pragma once

#include <memory>

#include "tween/Plugin.h"
#include "tween/TweenCore.h"

namespace tween {

// One value animated from its start to its end; without a plugin it is a timer.
class Tweener final : public TweenCore {
public:
    Tweener(TweenManager& manager, std::unique_ptr<Plugin> plugin) : TweenCore(manager), plugin_(std::move(plugin)) {}

protected:
    bool Startup() override;
    bool Render(int loopIndex, float position) override;
    void RenderStart() override;

private:
    bool CheckTarget();

    std::unique_ptr<Plugin> plugin_;
};

}  // namespace tween
