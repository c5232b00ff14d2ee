#include "ui/sound/MusicLoops.h"

#include <array>
#include <utility>

#include "ui/sound/MusicSynth.h"

namespace MusicLoops {
namespace {

using music::Score;
using music::Voice;

constexpr int kSampleRate = 44100;
// Headroom under full scale, so the mixer's clipping never touches the music.
constexpr float kPeak = 0.5f;

struct Chord {
    std::array<int, 4> pad;  // MIDI notes, low to high
    int bass;
};

}  // namespace

// Two bars each of Cmaj7, Am7, Fmaj7, G6 at an easy 72 beats a minute, with a sparse
// bell melody on top.
Score MenuScore() {
    static const std::array<Chord, 4> chords{{
        {{48, 52, 55, 59}, 36},
        {{45, 48, 52, 55}, 45},
        {{41, 45, 48, 52}, 41},
        {{43, 47, 50, 52}, 43},
    }};
    struct Tone {
        double beat, beats;
        int midi;
    };
    static const std::array<Tone, 14> melody{{
        {0, 2, 76}, {2, 2, 79}, {4, 3, 74}, {8, 2, 72}, {10, 2, 76}, {12, 3, 69}, {16, 2, 69},
        {18, 2, 72}, {20, 3, 72}, {24, 2, 71}, {26, 2, 74}, {28, 2, 74}, {30, 1.5, 71}, {31, 1, 67},
    }};
    Score score(72, 8);
    for (size_t i = 0; i < chords.size(); ++i) {
        double at = static_cast<double>(i) * 8;
        for (size_t n = 0; n < 4; ++n) {
            score.Add(at, 7.6, chords[i].pad[n], 0.2f, Voice::Pad, -0.3f + 0.2f * static_cast<float>(n));
        }
        score.Add(at, 3, chords[i].bass, 0.35f, Voice::Bass);
        score.Add(at + 4, 3, chords[i].bass, 0.3f, Voice::Bass);
    }
    for (const Tone& tone : melody) score.Add(tone.beat, tone.beats, tone.midi, 0.22f, Voice::Bell, 0.15f);
    return score;
}

// Am, F, C, G twice at 104 beats a minute: an eighth-note arpeggio over a pulsing
// bass, a soft kick on every beat and a quiet pad holding the harmony.
Score GameplayScore() {
    static const std::array<Chord, 4> chords{{
        {{57, 60, 64, 69}, 45},
        {{57, 60, 65, 69}, 41},
        {{55, 60, 64, 67}, 36},
        {{55, 59, 62, 67}, 43},
    }};
    // The second time round the arpeggio changes its figure, so the loop does not
    // sound like four bars repeated.
    static const std::array<std::array<int, 8>, 2> arpeggios{{{0, 1, 2, 3, 2, 1, 2, 3}, {0, 2, 1, 3, 2, 3, 1, 2}}};
    Score score(104, 8);
    for (int bar = 0; bar < 8; ++bar) {
        const Chord& chord = chords[static_cast<size_t>(bar % 4)];
        double at = bar * 4.0;
        for (size_t n = 0; n < 3; ++n) {
            score.Add(at, 3.8, chord.pad[n], 0.1f, Voice::Pad, -0.2f + 0.2f * static_cast<float>(n));
        }
        const auto& arpeggio = arpeggios[bar < 4 ? 0 : 1];
        for (size_t step = 0; step < arpeggio.size(); ++step) {
            float pan = step % 2 == 0 ? -0.35f : 0.35f;
            float accent = step % 2 == 0 ? 0.26f : 0.2f;
            int midi = chord.pad[static_cast<size_t>(arpeggio[step])] + 12;
            score.Add(at + 0.5 * static_cast<double>(step), 0.3, midi, accent, Voice::Pluck, pan);
        }
        for (double beat : {0.0, 1.5, 2.0, 3.0, 3.5}) {
            int midi = beat == 3.5 ? chord.bass + 7 : chord.bass;
            score.Add(at + beat, 0.4, midi, 0.4f, Voice::Bass);
        }
        for (int beat = 0; beat < 4; ++beat) score.Add(at + beat, 0.1, 36, beat % 2 == 0 ? 0.28f : 0.18f, Voice::Kick);
    }
    return score;
}

namespace {

// Each loop on its own thread, so the menu loop, wanted first, is not held up by the
// gameplay loop.
struct Jobs {
    music::ClipJob menu{"menuLoop", MenuScore(), kSampleRate, kPeak};
    music::ClipJob gameplay{"gameplayLoop", GameplayScore(), kSampleRate, kPeak};
};

Jobs& TheJobs() {
    static Jobs jobs;
    return jobs;
}

}  // namespace

void Prepare() { TheJobs(); }

music::PendingClip PendingMenu() { return TheJobs().menu.clip(); }

music::PendingClip PendingGameplay() { return TheJobs().gameplay.clip(); }

std::shared_ptr<const engine::AudioClip> Menu() { return PendingMenu().get(); }

std::shared_ptr<const engine::AudioClip> Gameplay() { return PendingGameplay().get(); }

}  // namespace MusicLoops
