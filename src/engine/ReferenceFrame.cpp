#include "engine/ReferenceFrame.h"

#include <algorithm>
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
    std::erase_if(frames.announced, [&](const Handle<Transform>& known) { return known.get() == &frame; });
    frames.announced.emplace_back(&frame);
    frames.Settle();
}

void ReferenceFrame::Withdraw(const Transform& frame) {
    Frames& frames = State();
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

uint64_t ReferenceFrame::version() {
    current();
    return State().version;
}

}  // namespace engine
