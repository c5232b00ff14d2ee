#include "ui/sound/ClipJob.h"

#include <exception>

namespace music {

ClipJob::ClipJob(std::string name, Score score, int sampleRate, float peak) {
    std::promise<std::shared_ptr<const engine::AudioClip>> promise;
    clip_ = promise.get_future().share();
    thread_ = std::jthread([name = std::move(name), score = std::move(score), sampleRate, peak,
                            promise = std::move(promise)](std::stop_token stop) mutable {
        std::shared_ptr<const engine::AudioClip> clip;
        try {
            clip = MakeClip(name, score, sampleRate, peak, stop);
        } catch (const std::exception&) {
            // Out of memory for the buffer: the loop stays silent, which its player
            // reports when it finds the clip missing.
        }
        promise.set_value(std::move(clip));
    });
}

}  // namespace music
