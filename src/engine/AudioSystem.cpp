/*
 * Mixes the registered voices into one stereo float stream and keeps their positions moving. With
 * an open device, SDL's audio thread calls DeviceCallback, which runs Mix; without one, Update
 * advances the voices by elapsed time and produces no samples. Both paths go through Advance, so
 * looping and stopping work alike. One mutex guards the voice list, the voices and the master
 * volume, and it must not be held while a device is being closed.
 */
#include "engine/AudioSystem.h"

#include <SDL.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <string>
#include <utility>

#include "engine/AudioClip.h"
#include "engine/Log.h"

namespace engine {

namespace {

// Moves a playing voice on by `frames` of its clip; a non-looping voice that reaches
// the end stops and rewinds.
void Advance(AudioVoice& voice, double frames) {
    auto length = static_cast<double>(voice.clip->samples());
    voice.position += frames;
    if (voice.position < length) return;
    if (voice.loop && length > 0.0) {
        // Keeps the overshoot so that a loop stays in time: with length 100, position 99.5 plus
        // 1.0 gives 100.5, which wraps to 0.5. fmod also copes with a step longer than the whole
        // clip.
        voice.position = std::fmod(voice.position, length);
    } else {
        voice.state = AudioVoice::State::Stopped;
        voice.position = 0.0;
    }
}

void MixVoice(AudioVoice& voice, float* stereo, int frames, int outputRate, float gain) {
    const AudioClip& clip = *voice.clip;
    // Clip frames per output frame: a 22050 Hz clip at an output rate of 44100 steps by 0.5, so
    // each clip frame spans two output frames and the pitch is kept.
    double step = static_cast<double>(clip.frequency()) / outputRate;
    // The state is tested again for each frame because Advance may stop the voice partway through
    // the buffer; the remaining frames then keep what the other voices added.
    for (int frame = 0; frame < frames && voice.state == AudioVoice::State::Playing; ++frame) {
        stereo[2 * frame] += clip.SampleAt(voice.position, 0) * gain;
        stereo[2 * frame + 1] += clip.SampleAt(voice.position, 1) * gain;
        Advance(voice, step);
    }
}

}  // namespace

AudioSystem& AudioSystem::Instance() {
    static AudioSystem system;
    return system;
}

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() { CloseDevice(); }

bool AudioSystem::OpenDevice(bool headless) {
    // Reopening starts from a closed state, so an earlier device is never left running beside the
    // new one.
    CloseDevice();
    if (headless) {
        Log::Record("audio: headless, sound is silent");
        return false;
    }
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("audio: no audio subsystem, sound is silent: ") + SDL_GetError());
            return false;
        }
        // Remembered so that CloseDevice shuts down the subsystem only if this object started it,
        // not when other code did.
        ownsAudioSubsystem_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kOutputRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kOutputChannels;
    // At 44100 frames a second, 1024 frames are about 23 ms of sound per callback.
    wanted.samples = 1024;
    wanted.callback = [](void* user, Uint8* stream, int bytes) { DeviceCallback(user, stream, bytes); };
    wanted.userdata = this;
    SDL_AudioSpec obtained{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        Log::Warning(std::string("audio: no output device, sound is silent: ") + SDL_GetError());
        // No device is stored yet, but this call still gives back the audio subsystem if it was
        // started above.
        CloseDevice();
        return false;
    }
    {
        std::lock_guard lock(mutex_);
        device_ = device;
    }
    // SDL opens devices paused. The id is stored before playback starts, so Update has already
    // stopped advancing voices when the first callback does, and no time is counted twice.
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioSystem::CloseDevice() {
    uint32_t device;
    {
        std::lock_guard lock(mutex_);
        // Taking the id and clearing it in one locked step makes a repeated call find 0 and close
        // nothing.
        device = std::exchange(device_, 0);
    }
    // Closing waits for a running callback, so it must happen outside our lock.
    if (device != 0) SDL_CloseAudioDevice(device);
    if (ownsAudioSubsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    ownsAudioSubsystem_ = false;
}

bool AudioSystem::HasDevice() const {
    std::lock_guard lock(mutex_);
    return device_ != 0;
}

void AudioSystem::Update(float unscaledDeltaTime) {
    std::lock_guard lock(mutex_);
    // Written as a negated comparison so that a NaN time is turned away together with zero and
    // negative ones.
    if (device_ != 0 || !(unscaledDeltaTime > 0.0f)) return;
    for (const auto& voice : voices_) {
        if (voice->state != AudioVoice::State::Playing) continue;
        // Seconds become clip frames: 0.02 s of a 44100 Hz clip is 882 frames.
        Advance(*voice, static_cast<double>(unscaledDeltaTime) * voice->clip->frequency());
    }
}

void AudioSystem::Mix(float* stereo, int frames, int outputRate) {
    assert(stereo && frames >= 0 && outputRate > 0 && "Mix needs a buffer of frames * 2 floats and a positive rate");
    // MixVoice adds to the buffer, so it has to start at zero; with no voice playing, this is also
    // what yields silence.
    std::fill(stereo, stereo + static_cast<ptrdiff_t>(frames) * kOutputChannels, 0.0f);
    std::lock_guard lock(mutex_);
    for (const auto& voice : voices_) {
        if (voice->state != AudioVoice::State::Playing) continue;
        MixVoice(*voice, stereo, frames, outputRate, voice->volume * masterVolume_);
    }
    for (ptrdiff_t i = 0; i < static_cast<ptrdiff_t>(frames) * kOutputChannels; ++i) {
        // Clipping waits until every voice is summed: 0.8 + 0.7 - 0.6 comes out as 0.9, whereas
        // clipping after each voice would give 0.4.
        stereo[i] = std::clamp(stereo[i], -1.0f, 1.0f);
    }
}

void AudioSystem::DeviceCallback(void* user, uint8_t* stream, int bytes) {
    auto* system = static_cast<AudioSystem*>(user);
    // A stereo float frame takes 8 bytes, so an 8192-byte request is 1024 frames.
    int frames = bytes / static_cast<int>(sizeof(float) * kOutputChannels);
    system->Mix(reinterpret_cast<float*>(stream), frames, kOutputRate);
}

void AudioSystem::SetMasterVolume(float volume) {
    std::lock_guard lock(mutex_);
    masterVolume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

float AudioSystem::masterVolume() const {
    std::lock_guard lock(mutex_);
    return masterVolume_;
}

size_t AudioSystem::PlayingCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const auto& voice) {
        return voice->state == AudioVoice::State::Playing;
    }));
}

std::shared_ptr<AudioVoice> AudioSystem::CreateVoice() {
    auto voice = std::make_shared<AudioVoice>();
    std::lock_guard lock(mutex_);
    voices_.push_back(voice);
    return voice;
}

void AudioSystem::ReleaseVoice(const std::shared_ptr<AudioVoice>& voice) {
    std::lock_guard lock(mutex_);
    // Compares pointers, so exactly this voice goes. Waiting for the lock also means that no mix
    // is using the voice when it leaves the list.
    std::erase(voices_, voice);
}

}  // namespace engine
