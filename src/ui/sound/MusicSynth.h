#pragma once

#include <cstdint>
#include <memory>
#include <stop_token>
#include <string>
#include <vector>

#include "engine/AudioClip.h"

// A tiny additive synthesiser for the background loops: notes of a few soft voices
// rendered into one stereo buffer that wraps around, so the tails of the last notes
// sound at the start and the loop joins without a seam.
namespace music {

enum class Voice { Pad, Bass, Pluck, Bell, Kick };

struct Note {
    double start = 0;   // seconds into the loop
    double length = 0;  // seconds held before the release
    int midi = 60;
    float gain = 1.0f;
    float pan = 0.0f;  // -1 left .. 1 right
    Voice voice = Voice::Pad;
};

double MidiFrequency(int midi);

class Score {
public:
    Score(double bpm, int bars) : beat_(60.0 / bpm), bars_(bars) {}

    double beat() const { return beat_; }
    double seconds() const { return beat_ * 4 * bars_; }
    // Positions and lengths in beats.
    void Add(double atBeat, double beats, int midi, float gain, Voice voice, float pan = 0.0f);
    const std::vector<Note>& notes() const { return notes_; }

private:
    double beat_;
    int bars_;
    std::vector<Note> notes_;
};

// Every note panned and summed into interleaved stereo, as loud as written. A stop
// request is answered between notes with an empty buffer.
std::vector<float> Mix(const Score& score, int sampleRate, std::stop_token stop = {});

// The mix peak-normalised to `peak` so it never clips, with a few milliseconds of
// fade at both ends against clicks when the source restarts it.
std::vector<float> Render(const Score& score, int sampleRate, float peak, std::stop_token stop = {});

// None when `stop` was requested before the loop was complete.
std::shared_ptr<const engine::AudioClip> MakeClip(std::string name, const Score& score, int sampleRate, float peak,
                                                  std::stop_token stop = {});

}  // namespace music
