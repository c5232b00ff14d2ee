#include "ui/sound/MusicSynth.h"

#include <algorithm>
#include <cmath>

namespace music {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Partial {
    double ratio;
    float gain;
};

struct VoiceShape {
    double attack;       // seconds to full level
    double decay;        // time constant of the fall after the attack; 0 holds the level
    float sustainFloor;  // level the decay settles at
    double release;      // seconds to silence after the note's length
    std::vector<Partial> partials;
};

const VoiceShape& ShapeOf(Voice voice) {
    static const VoiceShape pad{0.7, 0.0, 1.0f, 1.4, {{1.0, 0.55f}, {1.004, 0.45f}, {2.0, 0.12f}}};
    static const VoiceShape bass{0.015, 0.35, 0.55f, 0.18, {{1.0, 0.85f}, {2.0, 0.22f}}};
    static const VoiceShape pluck{0.004, 0.18, 0.0f, 0.08, {{1.0, 0.7f}, {2.0, 0.22f}, {3.0, 0.08f}}};
    static const VoiceShape bell{0.006, 0.7, 0.0f, 0.5, {{1.0, 0.8f}, {2.76, 0.14f}, {5.4, 0.04f}}};
    static const VoiceShape kick{0.002, 0.09, 0.0f, 0.05, {{1.0, 1.0f}}};
    switch (voice) {
        case Voice::Pad: return pad;
        case Voice::Bass: return bass;
        case Voice::Pluck: return pluck;
        case Voice::Bell: return bell;
        case Voice::Kick: return kick;
    }
    return pad;
}

double Envelope(const VoiceShape& shape, double t, double length) {
    double level = t < shape.attack ? std::sin(0.5 * M_PI * t / shape.attack) : 1.0;
    if (shape.decay > 0 && t >= shape.attack) {
        double fall = std::exp(-(t - shape.attack) / shape.decay);
        level = shape.sustainFloor + (1.0 - shape.sustainFloor) * fall;
    }
    if (t > length) {
        double u = std::min(1.0, (t - length) / shape.release);
        level *= 0.5 * (1.0 + std::cos(M_PI * u));
    }
    return level;
}

// The kick's pitch falls from 2.5 times its note to the note within a few hundredths
// of a second, which is what makes a sine sound like a soft drum.
double KickPhase(double t, double frequency) {
    constexpr double kSweep = 0.035;
    return kTwoPi * frequency * (t + 1.5 * kSweep * (1.0 - std::exp(-t / kSweep)));
}

// Each partial is a phasor turned by a fixed rotation per sample, which is much
// cheaper than a sine per sample and exact enough over a note's few seconds.
struct Phasor {
    double re = 1, im = 0, stepRe, stepIm;
    explicit Phasor(double radiansPerSample) : stepRe(std::cos(radiansPerSample)), stepIm(std::sin(radiansPerSample)) {}
    double Next() {
        double value = im;
        double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
        return value;
    }
};

void RenderNote(const Note& note, int sampleRate, std::vector<float>& stereo) {
    const VoiceShape& shape = ShapeOf(note.voice);
    const auto frames = static_cast<int64_t>(stereo.size() / 2);
    const double frequency = MidiFrequency(note.midi);
    const auto first = static_cast<int64_t>(std::llround(note.start * sampleRate));
    const auto count = static_cast<int64_t>((note.length + shape.release) * sampleRate);
    const float left = note.gain * static_cast<float>(std::sqrt(0.5 * (1.0 - note.pan)));
    const float right = note.gain * static_cast<float>(std::sqrt(0.5 * (1.0 + note.pan)));
    std::vector<Phasor> phasors;
    for (const Partial& p : shape.partials) phasors.emplace_back(kTwoPi * frequency * p.ratio / sampleRate);
    for (int64_t i = 0; i < count; ++i) {
        double t = static_cast<double>(i) / sampleRate;
        double value = 0;
        if (note.voice == Voice::Kick) {
            value = std::sin(KickPhase(t, frequency));
        } else {
            for (size_t k = 0; k < phasors.size(); ++k) value += shape.partials[k].gain * phasors[k].Next();
        }
        auto sample = static_cast<float>(value * Envelope(shape, t, note.length));
        int64_t frame = (first + i) % frames;
        stereo[static_cast<size_t>(frame * 2)] += sample * left;
        stereo[static_cast<size_t>(frame * 2 + 1)] += sample * right;
    }
}

void Normalise(std::vector<float>& stereo, float peak) {
    float loudest = 0;
    for (float s : stereo) loudest = std::max(loudest, std::fabs(s));
    if (loudest <= 0) return;
    float scale = peak / loudest;
    for (float& s : stereo) s *= scale;
}

void FadeEnds(std::vector<float>& stereo, int sampleRate) {
    const auto frames = static_cast<int64_t>(stereo.size() / 2);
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

double MidiFrequency(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

void Score::Add(double atBeat, double beats, int midi, float gain, Voice voice, float pan) {
    notes_.push_back(Note{atBeat * beat_, beats * beat_, midi, gain, pan, voice});
}

std::vector<float> Render(const Score& score, int sampleRate, float peak) {
    auto frames = static_cast<size_t>(std::llround(score.seconds() * sampleRate));
    std::vector<float> stereo(frames * 2, 0.0f);
    if (frames == 0) return stereo;
    for (const Note& note : score.notes()) RenderNote(note, sampleRate, stereo);
    Normalise(stereo, peak);
    FadeEnds(stereo, sampleRate);
    return stereo;
}

std::shared_ptr<const engine::AudioClip> MakeClip(std::string name, const Score& score, int sampleRate, float peak) {
    // The rendered buffer becomes the clip's own: no second copy of the loop.
    return engine::AudioClip::Create(std::move(name), Render(score, sampleRate, peak), 2, sampleRate);
}

}  // namespace music
