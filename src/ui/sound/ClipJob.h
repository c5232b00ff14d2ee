#pragma once

#include <future>
#include <memory>
#include <string>
#include <thread>

#include "engine/AudioClip.h"
#include "ui/sound/MusicSynth.h"

namespace music {

// A clip that may still be in the making. Every thread that reads it holds its own
// copy, as std::shared_future requires; it reads as none when it could not be made.
using PendingClip = std::shared_future<std::shared_ptr<const engine::AudioClip>>;

// Renders one score into a clip on a thread of its own, so the frame loop never
// waits for the synthesiser. Destroying the job stops the rendering at the next note
// and joins the thread, so the program may end while music is still being made.
class ClipJob {
public:
    ClipJob(std::string name, Score score, int sampleRate, float peak);
    ClipJob(const ClipJob&) = delete;
    ClipJob& operator=(const ClipJob&) = delete;

    const PendingClip& clip() const { return clip_; }

private:
    PendingClip clip_;
    // Last, so it is stopped and joined before anything else of the job goes.
    std::jthread thread_;
};

}  // namespace music
