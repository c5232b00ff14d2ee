/*
 * Turns a score, a list of notes timed in seconds, into one interleaved stereo loop. MakeClip
 * calls Render, which calls Mix, then levels the result and fades its ends. Mix first counts in a
 * SoundBank how often each distinct sound is needed, then adds the notes one by one into a buffer
 * of fixed length. A stop request comes back as an empty buffer, which the later steps must
 * accept, and MakeClip turns it into null.
 */
#include "ui/sound/MusicSynth.h"

#include <algorithm>
#include <cmath>
#include <compare>
#include <map>

#include "ui/sound/MusicVoices.h"

namespace music {
namespace {

// Pitch is left out because the level over time depends on voice and length alone, so notes of
// different pitch share an envelope. The defaulted comparison supplies the ordering std::map
// needs.
struct EnvelopeKey {
    Voice voice;
    double length;
    auto operator<=>(const EnvelopeKey&) const = default;
};

struct SoundKey {
    Voice voice;
    int midi;
    double length;
    auto operator<=>(const SoundKey&) const = default;
};

template <typename Samples>
struct Shared {
    Samples samples;
    bool made = false;
    int usesLeft = 0;
};

// Loops repeat their chords and their drum, so most notes share a voice, a pitch and
// a length with another. Each such sound (and each envelope) is made on its first use
// and dropped after its last, so a loop never holds more than the sounds still ahead.
class SoundBank {
public:
    SoundBank(const std::vector<Note>& notes, int sampleRate) : sampleRate_(sampleRate) {
        for (const Note& note : notes) {
            // Indexing creates the entry with zero uses, so counting also registers the sound:
            // three equal notes leave usesLeft at 3. Both counts go up once per note, matching the
            // two drops in Release.
            ++envelopes_[EnvelopeOf(note)].usesLeft;
            ++sounds_[SoundOf(note)].usesLeft;
        }
    }

    // Valid until the matching Release.
    const std::vector<float>& Acquire(const Note& note) {
        Shared<std::vector<float>>& sound = sounds_[SoundOf(note)];
        if (!sound.made) {
            // The envelope is fetched only when the sound itself has to be made; later equal notes
            // skip both steps.
            sound.samples = NoteSound(note.voice, note.midi, Envelope(note), sampleRate_);
            sound.made = true;
        }
        return sound.samples;
    }

    void Release(const Note& note) {
        Drop(sounds_, SoundOf(note));
        Drop(envelopes_, EnvelopeOf(note));
    }

private:
    static EnvelopeKey EnvelopeOf(const Note& note) { return {note.voice, note.length}; }
    static SoundKey SoundOf(const Note& note) { return {note.voice, note.midi, note.length}; }

    const std::vector<double>& Envelope(const Note& note) {
        Shared<std::vector<double>>& envelope = envelopes_[EnvelopeOf(note)];
        if (!envelope.made) {
            envelope.samples = NoteEnvelope(note.voice, note.length, sampleRate_);
            envelope.made = true;
        }
        return envelope.samples;
    }

    template <typename Map, typename Key>
    static void Drop(Map& map, const Key& key) {
        auto it = map.find(key);
        // The last use erases the entry, and with it the vector that Acquire returned by
        // reference.
        if (it != map.end() && --it->second.usesLeft <= 0) map.erase(it);
    }

    int sampleRate_;
    std::map<EnvelopeKey, Shared<std::vector<double>>> envelopes_;
    std::map<SoundKey, Shared<std::vector<float>>> sounds_;
};

// The buffer wraps around, so a note's tail past the end sounds at the start.
void AddNote(const Note& note, const std::vector<float>& sound, int sampleRate, std::vector<float>& stereo) {
    const auto frames = static_cast<int64_t>(stereo.size() / 2);
    // Equal-power panning: the squares of the two factors sum to one, so a centred note gets about
    // 0.707 on each side and pan -1 gives 1 and 0. Pan must stay within -1 to 1, or a square root
    // gets a negative argument.
    const float left = note.gain * static_cast<float>(std::sqrt(0.5 * (1.0 - note.pan)));
    const float right = note.gain * static_cast<float>(std::sqrt(0.5 * (1.0 + note.pan)));
    // The remainder keeps the sign of a negative start, so frames is added before the second one:
    // with 1000 frames, -30 becomes 970. Mix returns early for zero frames, which would otherwise
    // divide by zero here.
    int64_t frame = (std::llround(note.start * sampleRate) % frames + frames) % frames;
    const float* next = sound.data();
    auto remaining = static_cast<int64_t>(sound.size());
    while (remaining > 0) {
        // Copies up to the end of the loop, then goes on from frame 0. With 1000 frames, a sound
        // of 250 starting at 900 runs for 100 and then 150; one longer than the loop goes round
        // again.
        const int64_t run = std::min(remaining, frames - frame);
        float* out = stereo.data() + frame * 2;
        for (int64_t i = 0; i < run; ++i) {
            out[i * 2] += next[i] * left;
            out[i * 2 + 1] += next[i] * right;
        }
        next += run;
        remaining -= run;
        frame = 0;
    }
}

void Normalise(std::vector<float>& stereo, float peak) {
    float loudest = 0;
    for (float s : stereo) loudest = std::max(loudest, std::fabs(s));
    // Silence and an empty buffer leave here, before the division by zero.
    if (loudest <= 0) return;
    float scale = peak / loudest;
    for (float& s : stereo) s *= scale;
}

void FadeEnds(std::vector<float>& stereo, int sampleRate) {
    const auto frames = static_cast<int64_t>(stereo.size() / 2);
    // Ten milliseconds, or 441 frames at 44100 Hz, but at most half the loop so that the two fades
    // never overlap. An empty buffer gives no fade at all.
    const int64_t fade = std::min<int64_t>(sampleRate / 100, frames / 2);
    for (int64_t i = 0; i < fade; ++i) {
        float gain = static_cast<float>(i) / static_cast<float>(fade);
        for (int c = 0; c < 2; ++c) {
            stereo[static_cast<size_t>(i * 2 + c)] *= gain;
            stereo[static_cast<size_t>((frames - 1 - i) * 2 + c)] *= gain;
        }
    }
}

}  // namespace

// Note 69 is 440 Hz and twelve steps double the frequency, so 81 gives 880 Hz.
double MidiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Score::Add(double atBeat, double beats, int midi, float gain, Voice voice, float pan) {
    // Beats become seconds here: at 120 bpm a beat is 0.5 s, so beat 4 starts at 2 s.
    notes_.push_back(Note{atBeat * beat_, beats * beat_, midi, gain, pan, voice});
}

std::vector<float> Mix(const Score& score, int sampleRate, std::stop_token stop) {
    auto frames = static_cast<size_t>(std::llround(score.seconds() * sampleRate));
    std::vector<float> stereo(frames * 2, 0.0f);
    if (frames == 0) return stereo;
    SoundBank bank(score.notes(), sampleRate);
    for (const Note& note : score.notes()) {
        if (stop.stop_requested()) return {};
        AddNote(note, bank.Acquire(note), sampleRate, stereo);
        bank.Release(note);
    }
    return stereo;
}

std::vector<float> Render(const Score& score, int sampleRate, float peak, std::stop_token stop) {
    std::vector<float> stereo = Mix(score, sampleRate, stop);
    // After a stop the buffer is empty, and both steps then do nothing.
    Normalise(stereo, peak);
    FadeEnds(stereo, sampleRate);
    return stereo;
}

std::shared_ptr<const engine::AudioClip> MakeClip(std::string name, const Score& score, int sampleRate, float peak,
                                                  std::stop_token stop) {
    std::vector<float> samples = Render(score, sampleRate, peak, stop);
    // Asks the token instead of looking at the samples, so a request that arrives after the mixing
    // also discards the loop.
    if (stop.stop_requested()) return nullptr;
    // The rendered buffer becomes the clip's own: no second copy of the loop.
    return engine::AudioClip::Create(std::move(name), std::move(samples), 2, sampleRate);
}

}  // namespace music
