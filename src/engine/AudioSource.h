#pragma once

#include <memory>

namespace engine {

class AudioClip;
class AudioSystem;
struct AudioVoice;

// Plays one clip at a time through an AudioSystem. Main-thread object; its state is
// shared with the mixer under the system's lock.
class AudioSource {
public:
    explicit AudioSource(AudioSystem& system);
    AudioSource();  // on AudioSystem::Instance()
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Changing the clip stops the source.
    void SetClip(std::shared_ptr<const AudioClip> clip);
    std::shared_ptr<const AudioClip> clip() const;

    float volume() const;
    void SetVolume(float volume);  // clamped to [0, 1]
    bool loop() const;
    void SetLoop(bool loop);

    // Starts the clip from its beginning (also when playing or paused). Without a clip
    // it logs a warning and stays stopped.
    void Play();
    // Stops and rewinds.
    void Stop();
    // Holds the position; UnPause continues from it.
    void Pause();
    void UnPause();

    bool isPlaying() const;
    bool isPaused() const;
    double time() const;  // seconds into the clip

private:
    AudioSystem& system_;
    std::shared_ptr<AudioVoice> voice_;
};

}  // namespace engine
