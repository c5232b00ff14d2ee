#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// Immutable PCM sound: interleaved float samples in [-1, 1], one or two channels.
// Shared between sources and the mixer thread, so it never changes once made.
class AudioClip {
public:
    // Called for every frame and channel; the returned sample is clamped to [-1, 1].
    using Generator = std::function<float(int64_t frame, int channel)>;

    // Returns none (and logs) for a channel count other than 1 or 2, a sample rate
    // outside 1..384000 or a sample count that is not a whole number of frames.
    static std::shared_ptr<const AudioClip> Create(std::string name, std::vector<float> samples, int channels,
                                                   int sampleRate);
    static std::shared_ptr<const AudioClip> Generate(std::string name, double seconds, int channels, int sampleRate,
                                                     const Generator& generator);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int frequency() const { return sampleRate_; }
    int64_t samples() const { return frames_; }  // frames, as the engine counts them
    double length() const { return static_cast<double>(frames_) / sampleRate_; }

    // The sample of `channel` at a fractional frame, linearly interpolated; a mono
    // clip answers the same for both channels. Past the end reads as silence.
    float SampleAt(double frame, int channel) const;

    AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate);

private:
    float Sample(int64_t frame, int channel) const;

    std::string name_;
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    int64_t frames_;
};

}  // namespace engine
