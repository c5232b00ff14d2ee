#pragma once

#include <vector>

#include "ui/sound/MusicSynth.h"

// The sound of single notes, before they are panned and summed into a loop. A note's
// samples depend only on its voice, pitch and length, so the mixer renders each such
// sound once and reuses it for every note that shares it.
namespace music {

// The level of a note of `voice` held for `length` seconds, one value per frame up to
// the end of its release.
std::vector<double> NoteEnvelope(Voice voice, double length, int sampleRate);

// The note's mono samples: the voice's partials (or the kick's falling sine) shaped
// by `envelope`, which NoteEnvelope made for the same voice.
std::vector<float> NoteSound(Voice voice, int midi, const std::vector<double>& envelope, int sampleRate);

}  // namespace music
