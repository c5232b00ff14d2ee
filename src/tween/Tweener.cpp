/*
 * Turns a tween's loop position into eased progress for its plugin, and silently kills the tween
 * once its target is gone.
 */
#include "tween/Tweener.h"

#include "tween/TweenManager.h"

namespace tween {

bool Tweener::CheckTarget() {
    if (target.Alive()) return true;
    manager.KillSilently(*this);
    return false;
}

bool Tweener::Startup() {
    if (!CheckTarget()) return false;
    if (plugin_) plugin_->Startup(relative);
    return !killed;
}

bool Tweener::Render(int loopIndex, float position) {
    if (!plugin_) return true;
    if (!CheckTarget()) return false;
    bool backwards = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
    float p = backwards ? duration - position : position;
    // Yoyo loop 1 at position 0.5 of 2 gives 1.5 / 2 = 0.75; zero duration counts as full
    // progress.
    float u = duration > 0.0f ? p / duration : 1.0f;
    plugin_->Apply(EasedProgress(u), u);
    return !killed;
}

void Tweener::RenderStart() {
    if (plugin_ && CheckTarget()) plugin_->Apply(EasedProgress(0.0f), 0.0f);
}

}  // namespace tween
