/*
 * Keeps the announced transforms in order and caches the newest live one as current. Announce and
 * Withdraw edit the list and then call Settle, which prunes dead handles and raises the version
 * when the cached pointer changes. Readers may settle too, because a frame can be destroyed
 * without being withdrawn.
 */
#include "engine/ReferenceFrame.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/Handle.h"
#include "engine/Transform.h"

namespace engine {

namespace {

struct Frames {
    std::vector<Handle<Transform>> announced;
    const Transform* current = nullptr;
    uint64_t version = 0;

    // Drops frames destroyed without being withdrawn, then takes the newest.
    void Settle() {
        std::erase_if(announced, [](const Handle<Transform>& frame) { return frame.get() == nullptr; });
        const Transform* newest = announced.empty() ? nullptr : announced.back().get();
        if (newest != current) {
            current = newest;
            ++version;
        }
    }
};

Frames& State() {
    static Frames frames;
    return frames;
}

}  // namespace

void ReferenceFrame::Announce(Transform& frame) {
    Frames& frames = State();
    // Announcing a known frame again moves it to the back, making it current without a duplicate
    // entry.
    std::erase_if(frames.announced, [&](const Handle<Transform>& known) { return known.get() == &frame; });
    frames.announced.emplace_back(&frame);
    frames.Settle();
}

void ReferenceFrame::Withdraw(const Transform& frame) {
    Frames& frames = State();
    // With A and then B announced, withdrawing B makes A current again. Withdrawing an unknown
    // frame removes nothing.
    std::erase_if(frames.announced, [&](const Handle<Transform>& known) { return known.get() == &frame; });
    frames.Settle();
}

const Transform* ReferenceFrame::current() {
    Frames& frames = State();
    // A frame destroyed without being withdrawn reads as gone, never dangles.
    if (frames.current && !frames.announced.empty() && frames.announced.back().get() == frames.current) {
        return frames.current;
    }
    frames.Settle();
    return frames.current;
}

bool ReferenceFrame::IsRigid(const Transform& frame) {
    constexpr float kUnitScaleTolerance = 1e-5f;
    const Vector3 scale = frame.lossyScale();
    const Vector3 position = frame.position();
    const Quaternion rotation = frame.rotation();
    for (int axis = 0; axis < 3; ++axis) {
        // The comparison is negated so that a NaN scale, which fails every ordered comparison, is
        // rejected too.
        if (!(std::fabs(scale[axis] - 1.0f) <= kUnitScaleTolerance) || !std::isfinite(position[axis])) return false;
    }
    return std::isfinite(rotation.x) && std::isfinite(rotation.y) && std::isfinite(rotation.z) &&
           std::isfinite(rotation.w);
}

uint64_t ReferenceFrame::version() {
    // Settles first, so the death of the current frame shows in the number returned.
    current();
    return State().version;
}

}  // namespace engine
