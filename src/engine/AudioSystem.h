#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace engine {

class AudioClip;

// The playback state of one source, shared with the mixer. Every field is guarded by
// the owning AudioSystem's mutex, because the device callback reads and advances it.
struct AudioVoice {
    enum class State { Stopped, Playing, Paused };

    std::shared_ptr<const AudioClip> clip;
    float volume = 1.0f;
    bool loop = false;
    State state = State::Stopped;
    double position = 0.0;  // in frames of the clip
};

// Sums every playing source into one float32 stereo stream. With an SDL audio device
// the device callback pulls the mix; without one (headless, or no device could be
// opened) it is silent and Update() advances the sources by the frame's time instead,
// so a non-looping source still stops after its clip's length.
class AudioSystem {
public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kOutputChannels = 2;

    static AudioSystem& Instance();
    AudioSystem();
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Opens the default output device unless headless; false when the system stays silent.
    bool OpenDevice(bool headless);
    void CloseDevice();
    bool HasDevice() const;

    // Called by the frame loop with the unscaled frame time; moves sources on only
    // while no device pulls the mix.
    void Update(float unscaledDeltaTime);

    // Writes `frames` interleaved stereo frames at `outputRate` into `stereo`, the sum
    // of every playing source times its volume and the master volume, clipped to
    // [-1, 1], and advances the sources. The device callback calls this.
    void Mix(float* stereo, int frames, int outputRate = kOutputRate);

    void SetMasterVolume(float volume);  // clamped to [0, 1]
    float masterVolume() const;
    size_t PlayingCount() const;

    std::shared_ptr<AudioVoice> CreateVoice();
    void ReleaseVoice(const std::shared_ptr<AudioVoice>& voice);
    std::mutex& mutex() const { return mutex_; }

private:
    static void DeviceCallback(void* user, uint8_t* stream, int bytes);

    mutable std::mutex mutex_;  // voices_, every voice's fields, masterVolume_
    std::vector<std::shared_ptr<AudioVoice>> voices_;
    float masterVolume_ = 1.0f;
    uint32_t device_ = 0;
    bool ownsAudioSubsystem_ = false;
};

}  // namespace engine
