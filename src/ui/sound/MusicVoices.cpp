#include "ui/sound/MusicVoices.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace music {
namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Partial {
    double ratio;
    float gain;
};

// Trivially destructible on purpose: worker threads may still read the shapes while
// the program's statics are being torn down.
struct VoiceShape {
    double attack;       // seconds to full level
    double decay;        // time constant of the fall after the attack; 0 holds the level
    float sustainFloor;  // level the decay settles at
    double release;      // seconds to silence after the note's length
    std::array<Partial, 3> partials;
    int partialCount;
};

constexpr VoiceShape kPad{0.7, 0.0, 1.0f, 1.4, {{{1.0, 0.55f}, {1.004, 0.45f}, {2.0, 0.12f}}}, 3};
constexpr VoiceShape kBass{0.015, 0.35, 0.55f, 0.18, {{{1.0, 0.85f}, {2.0, 0.22f}}}, 2};
constexpr VoiceShape kPluck{0.004, 0.18, 0.0f, 0.08, {{{1.0, 0.7f}, {2.0, 0.22f}, {3.0, 0.08f}}}, 3};
constexpr VoiceShape kBell{0.006, 0.7, 0.0f, 0.5, {{{1.0, 0.8f}, {2.76, 0.14f}, {5.4, 0.04f}}}, 3};
constexpr VoiceShape kKick{0.002, 0.09, 0.0f, 0.05, {{{1.0, 1.0f}}}, 1};

const VoiceShape& ShapeOf(Voice voice) {
    switch (voice) {
        case Voice::Pad: return kPad;
        case Voice::Bass: return kBass;
        case Voice::Pluck: return kPluck;
        case Voice::Bell: return kBell;
        case Voice::Kick: return kKick;
    }
    return kPad;
}

double Level(const VoiceShape& shape, double t, double length) {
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
    double re = 1, im = 0, stepRe = 1, stepIm = 0;
    Phasor() = default;
    explicit Phasor(double radiansPerSample) : stepRe(std::cos(radiansPerSample)), stepIm(std::sin(radiansPerSample)) {}
    double Next() {
        double value = im;
        double nextRe = re * stepRe - im * stepIm;
        im = re * stepIm + im * stepRe;
        re = nextRe;
        return value;
    }
};

std::vector<float> KickSound(double frequency, const std::vector<double>& envelope, int sampleRate) {
    std::vector<float> sound(envelope.size());
    for (size_t i = 0; i < envelope.size(); ++i) {
        double t = static_cast<double>(i) / sampleRate;
        sound[i] = static_cast<float>(std::sin(KickPhase(t, frequency)) * envelope[i]);
    }
    return sound;
}

}  // namespace

std::vector<double> NoteEnvelope(Voice voice, double length, int sampleRate) {
    const VoiceShape& shape = ShapeOf(voice);
    const auto count = static_cast<int64_t>((length + shape.release) * sampleRate);
    std::vector<double> envelope(static_cast<size_t>(std::max<int64_t>(count, 0)));
    for (size_t i = 0; i < envelope.size(); ++i) envelope[i] = Level(shape, static_cast<double>(i) / sampleRate, length);
    return envelope;
}

std::vector<float> NoteSound(Voice voice, int midi, const std::vector<double>& envelope, int sampleRate) {
    const double frequency = MidiFrequency(midi);
    if (voice == Voice::Kick) return KickSound(frequency, envelope, sampleRate);
    const VoiceShape& shape = ShapeOf(voice);
    const auto partials = static_cast<size_t>(shape.partialCount);
    std::array<Phasor, 3> phasors;
    for (size_t k = 0; k < partials; ++k) phasors[k] = Phasor(kTwoPi * frequency * shape.partials[k].ratio / sampleRate);
    std::vector<float> sound(envelope.size());
    for (size_t i = 0; i < envelope.size(); ++i) {
        double value = 0;
        for (size_t k = 0; k < partials; ++k) value += shape.partials[k].gain * phasors[k].Next();
        sound[i] = static_cast<float>(value * envelope[i]);
    }
    return sound;
}

}  // namespace music
