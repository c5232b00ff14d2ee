/*
 * Drives one playback voice that the source and an AudioSystem share. The constructor asks the
 * system for the voice and the destructor hands it back, so the system must outlive the source. In
 * between, the methods read or change the voice's fields under the system's mutex, because a
 * device callback may be advancing the same position on another thread. Play, Pause, UnPause and
 * Stop move the voice between its three states, and the mixer picks up the new state the next time
 * it takes the lock.
 */
#include "engine/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/AudioClip.h"
#include "engine/AudioSystem.h"
#include "engine/Log.h"

namespace engine {

AudioSource::AudioSource(AudioSystem& system) : system_(system), voice_(system.CreateVoice()) {}

AudioSource::AudioSource() : AudioSource(AudioSystem::Instance()) {}

AudioSource::~AudioSource() { system_.ReleaseVoice(voice_); }

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    std::lock_guard lock(system_.mutex());
    voice_->clip = std::move(clip);
    // The old position counts frames of the previous clip and means nothing in the new one, so the
    // voice stops and rewinds in the same locked step.
    voice_->state = AudioVoice::State::Stopped;
    voice_->position = 0.0;
}

std::shared_ptr<const AudioClip> AudioSource::clip() const {
    std::lock_guard lock(system_.mutex());
    return voice_->clip;
}

float AudioSource::volume() const {
    std::lock_guard lock(system_.mutex());
    return voice_->volume;
}

void AudioSource::SetVolume(float volume) {
    std::lock_guard lock(system_.mutex());
    // NaN is tested first because std::clamp would pass it through and it would then spread into
    // the mixed samples.
    voice_->volume = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

bool AudioSource::loop() const {
    std::lock_guard lock(system_.mutex());
    return voice_->loop;
}

void AudioSource::SetLoop(bool loop) {
    std::lock_guard lock(system_.mutex());
    voice_->loop = loop;
}

void AudioSource::Play() {
    std::lock_guard lock(system_.mutex());
    if (!voice_->clip) {
        Log::Warning("audio source: Play() without a clip");
        return;
    }
    voice_->position = 0.0;
    // An empty clip has nothing to play and ends at once.
    voice_->state = voice_->clip->samples() > 0 ? AudioVoice::State::Playing : AudioVoice::State::Stopped;
}

void AudioSource::Stop() {
    std::lock_guard lock(system_.mutex());
    voice_->state = AudioVoice::State::Stopped;
    voice_->position = 0.0;
}

void AudioSource::Pause() {
    std::lock_guard lock(system_.mutex());
    // Pausing a stopped source changes nothing, so a later UnPause cannot start it.
    if (voice_->state == AudioVoice::State::Playing) voice_->state = AudioVoice::State::Paused;
}

void AudioSource::UnPause() {
    std::lock_guard lock(system_.mutex());
    if (voice_->state == AudioVoice::State::Paused) voice_->state = AudioVoice::State::Playing;
}

bool AudioSource::isPlaying() const {
    std::lock_guard lock(system_.mutex());
    return voice_->state == AudioVoice::State::Playing;
}

bool AudioSource::isPaused() const {
    std::lock_guard lock(system_.mutex());
    return voice_->state == AudioVoice::State::Paused;
}

double AudioSource::time() const {
    std::lock_guard lock(system_.mutex());
    // Position is in clip frames: 22050 frames at a frequency of 44100 give 0.5 seconds.
    return voice_->clip ? voice_->position / voice_->clip->frequency() : 0.0;
}

}  // namespace engine
