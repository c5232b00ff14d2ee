/*
 * Gathers the direct children of a frame that are unchanged since a stamp, for Holds to look up.
 */
#include "engine/StillSubtrees.h"

#include "engine/Transform.h"

namespace engine {

void StillSubtrees::Refresh(const Transform& frame, uint64_t since) {
    still_.clear();
    all_ = frame.descendantsStamp() <= since;
    if (all_) return;
    for (int i = 0, n = frame.childCount(); i < n; ++i) {
        const Transform* child = frame.GetChild(i);
        if (child->ownStamp() <= since && child->descendantsStamp() <= since) still_.push_back(child);
    }
    // Holds searches by bisection, which needs this order.
    std::sort(still_.begin(), still_.end());
}

}  // namespace engine
