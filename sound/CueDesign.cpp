/*
 * Builds each cue as a list of timed notes, from fixed values for the objective and result cues
 * and from the impact speed for the thud. The note helper fills in a steady tone, single fields
 * such as attack or toHz are then changed where a cue needs it, and make packs the notes into a
 * design. A count of zero means a silent cue, which a caller can test before playing.
 */
#include "sound/CueDesign.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace {

using Note = CueDesign::Note;

CueDesign make(std::initializer_list<Note> notes) {
    CueDesign d;
    for (const Note& n : notes) {
        // Notes beyond kMaxNotes are dropped, which keeps the index inside the array.
        if (d.count == CueDesign::kMaxNotes) break;
        d.notes[static_cast<std::size_t>(d.count++)] = n;
    }
    return d;
}

// A plain note: start, length, pitch, level, overtones, decay.
Note note(float start, float length, float hz, float level, float bright, float decay) {
    Note n;
    n.start = start;
    n.length = length;
    n.fromHz = hz;
    n.toHz = hz;
    n.tone = level;
    n.bright = bright;
    n.decay = decay;
    return n;
}

}  // namespace

float CueDesign::seconds() const {
    float end = 0.0f;
    for (int i = 0; i < count; ++i) {
        const Note& n = notes[static_cast<std::size_t>(i)];
        // Notes may overlap, so the latest end counts and not the sum of lengths: Finish ends at
        // 0.39 + 0.6 = 0.99 s.
        end = std::max(end, n.start + n.length);
    }
    return end;
}

CueDesign CueDesign::of(Cue cue) {
    switch (cue) {
    case Cue::Flag:  // a bright pip, a fourth up
        return make(
            {note(0.0f, 0.09f, 1319.0f, 0.22f, 0.35f, 18.0f), note(0.09f, 0.16f, 1760.0f, 0.22f, 0.35f, 14.0f)});
    case Cue::Checkpoint:  // three rising notes of a major chord
        return make({note(0.0f, 0.1f, 784.0f, 0.2f, 0.25f, 14.0f), note(0.09f, 0.1f, 988.0f, 0.2f, 0.25f, 14.0f),
                     note(0.18f, 0.28f, 1175.0f, 0.2f, 0.25f, 8.0f)});
    case Cue::Health: {  // a soft, warm chord swelling in
        CueDesign d = make({note(0.0f, 0.75f, 392.0f, 0.1f, 0.08f, 2.5f), note(0.0f, 0.75f, 494.0f, 0.08f, 0.08f, 2.5f),
                            note(0.0f, 0.75f, 587.0f, 0.07f, 0.08f, 2.5f)});
        for (int i = 0; i < d.count; ++i) d.notes[static_cast<std::size_t>(i)].attack = 0.25f;
        return d;
    }
    case Cue::Finish:  // up the chord, then it held with the octave on top
        return make({note(0.0f, 0.13f, 523.0f, 0.18f, 0.3f, 6.0f), note(0.13f, 0.13f, 659.0f, 0.18f, 0.3f, 6.0f),
                     note(0.26f, 0.13f, 784.0f, 0.18f, 0.3f, 6.0f), note(0.39f, 0.6f, 1047.0f, 0.16f, 0.3f, 3.0f),
                     note(0.39f, 0.6f, 659.0f, 0.09f, 0.2f, 3.0f), note(0.39f, 0.6f, 784.0f, 0.09f, 0.2f, 3.0f)});
    case Cue::Failure: {  // two falling notes, the second sagging flat
        CueDesign d =
            make({note(0.0f, 0.28f, 440.0f, 0.2f, 0.15f, 4.0f), note(0.3f, 0.55f, 330.0f, 0.2f, 0.15f, 4.0f)});
        // Only the end pitch changes, so the second note slides from 330 to 311 Hz over its 0.55
        // s.
        d.notes[1].toHz = 311.0f;
        return d;
    }
    }
    return {};
}

CueDesign CueDesign::thud(float impactKmh) {
    // Written as a negated test so that a NaN speed also gives the empty design.
    if (!(impactKmh >= kThudMinKmh)) return {};
    // At 32.5 km/h k is 27.5 / 55 = 0.5, which gives a thump level of 0.4, a noise level of 0.23
    // and a noise cutoff of 1650 Hz.
    const float k = std::clamp((impactKmh - kThudMinKmh) / (kThudFullKmh - kThudMinKmh), 0.0f, 1.0f);
    Note thump = note(0.0f, 0.32f, 120.0f, 0.2f + 0.4f * k, 0.15f, 11.0f);
    thump.toHz = 42.0f;
    thump.attack = 0.003f;
    Note burst;
    burst.length = 0.12f;
    burst.attack = 0.002f;
    burst.decay = 30.0f;
    burst.noise = 0.08f + 0.3f * k;
    burst.noiseHz = 300.0f + 2700.0f * k;
    return make({thump, burst});
}
