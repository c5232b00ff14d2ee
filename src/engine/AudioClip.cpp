/*
 * Builds sound clips and reads them back at fractional positions. Create checks the format and
 * clamps the samples before constructing a clip; Generate checks its own arguments, fills a buffer
 * from the generator and passes it through Create. Reads go through Sample, which handles the
 * clip's ends and mono sound.
 */
#include "engine/AudioClip.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"

namespace engine {

namespace {
constexpr int kMaximumSampleRate = 384000;

float Clamp(float sample) {
    // NaN is handled first because std::clamp would return it unchanged; infinities become -1 or
    // 1.
    if (std::isnan(sample)) return 0.0f;
    return std::clamp(sample, -1.0f, 1.0f);
}
}  // namespace

// Checks nothing itself and divides by `channels`, which must not be zero. For example, 88200
// stereo samples make 44100 frames.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : name_(std::move(name)),
      samples_(std::move(samples)),
      channels_(channels),
      sampleRate_(sampleRate),
      frames_(static_cast<int64_t>(samples_.size()) / channels) {}

std::shared_ptr<const AudioClip> AudioClip::Create(std::string name, std::vector<float> samples, int channels,
                                                   int sampleRate) {
    // The channel test comes before the remainder, so a count of zero never reaches the division.
    if (channels < 1 || channels > 2 || sampleRate < 1 || sampleRate > kMaximumSampleRate ||
        samples.size() % static_cast<size_t>(channels) != 0) {
        Log::Error("audio clip '" + name + "': " + std::to_string(samples.size()) + " samples, " +
                   std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz cannot be used");
        return nullptr;
    }
    for (float& sample : samples) sample = Clamp(sample);
    return std::make_shared<const AudioClip>(std::move(name), std::move(samples), channels, sampleRate);
}

std::shared_ptr<const AudioClip> AudioClip::Generate(std::string name, double seconds, int channels, int sampleRate,
                                                     const Generator& generator) {
    // Written as a negated range so that a NaN duration is rejected too.
    if (!(seconds >= 0.0 && seconds <= 3600.0) || channels < 1 || channels > 2 || sampleRate < 1 ||
        sampleRate > kMaximumSampleRate) {
        Log::Error("audio clip '" + name + "': cannot generate " + std::to_string(seconds) + " s of " +
                   std::to_string(channels) + " channels at " + std::to_string(sampleRate) + " Hz");
        return nullptr;
    }
    // For example, 0.5 s at 44100 Hz gives 22050 frames, or 44100 samples in stereo.
    auto frames = static_cast<int64_t>(std::llround(seconds * sampleRate));
    std::vector<float> samples;
    samples.reserve(static_cast<size_t>(frames * channels));
    for (int64_t frame = 0; frame < frames; ++frame) {
        for (int channel = 0; channel < channels; ++channel) samples.push_back(generator(frame, channel));
    }
    return Create(std::move(name), std::move(samples), channels, sampleRate);
}

float AudioClip::Sample(int64_t frame, int channel) const {
    if (frame < 0 || frame >= frames_) return 0.0f;
    // Mono ignores the channel; for stereo it must be 0 or 1, as it is not checked.
    int source = channels_ == 1 ? 0 : channel;
    return samples_[static_cast<size_t>(frame * channels_ + source)];
}

float AudioClip::SampleAt(double frame, int channel) const {
    // floor rather than truncation keeps the fraction non-negative: -0.25 becomes frame -1 plus
    // 0.75, blending silence into frame 0.
    auto whole = static_cast<int64_t>(std::floor(frame));
    auto fraction = static_cast<float>(frame - static_cast<double>(whole));
    float a = Sample(whole, channel);
    if (fraction == 0.0f) return a;
    // With 0.4 at frame 2 and 0.8 at frame 3, position 2.25 gives 0.5. After the last frame the
    // blend runs towards silence.
    return a + (Sample(whole + 1, channel) - a) * fraction;
}

}  // namespace engine
