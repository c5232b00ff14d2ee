#pragma once

#include <array>
#include <cstddef>

namespace engine {
class Transform;
}

namespace render {

// Where a renderer's world matrix can be read from. A parent's world matrix times an
// exact identity is that matrix again (a -0 may read as +0, which neither culling nor
// drawing can tell apart), so a renderer under holders without a pose of their own (a
// brick's cube under its visual) reads the first ancestor that has one. Its own world
// values then stay uncomputed while the tower turns, and the engine stops marking them.
class PoseChain {
public:
    // The transform whose world matrix is `self`'s: the first of `self` and its
    // ancestors with a pose of its own (or the root, or the last link). The chain found
    // last time is checked link by link and walked again when a link broke.
    const engine::Transform& Source(const engine::Transform& self);

private:
    static constexpr size_t kMaxLinks = 4;

    bool Holds(const engine::Transform& self) const;
    bool CanClimb(const engine::Transform& source) const;
    void Walk(const engine::Transform& self);

    // links_[0] is the renderer's own transform; links_[holders_] is the source and
    // every link before it has an identity pose and the next link as its parent.
    std::array<const engine::Transform*, kMaxLinks> links_{};
    size_t holders_ = 0;
};

}  // namespace render
