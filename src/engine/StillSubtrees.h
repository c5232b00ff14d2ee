#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace engine {

class Transform;

// The children of a frame below which nothing changed since a stamp. Something kept
// in the frame under one of them (a brick of a figure standing in the tower) is still
// where it was pushed, though another child moved. Children are compared by address
// only, so a child remembered by a caller that has gone since is never read: any change
// that takes a subtree from under a child shows on that child, and a child put in
// place since carries a newer stamp.
class StillSubtrees {
public:
    void Refresh(const Transform& frame, uint64_t since);
    bool Holds(const Transform* child) const {
        return child != nullptr && (all_ || std::binary_search(still_.begin(), still_.end(), child));
    }

private:
    // Nothing below the frame changed: every child is still, and none is listed.
    bool all_ = false;
    std::vector<const Transform*> still_;
};

}  // namespace engine
