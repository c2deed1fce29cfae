#pragma once

#include <array>

// The game's one-shot cues.
enum class Cue { Flag, Checkpoint, Health, Finish, Failure };

// A cue as data: up to kMaxNotes notes, each a tone (gliding from one pitch to another, with
// some overtones) and/or a burst of low-passed noise, under an attack and an exponential
// decay. CueSynth plays one.
struct CueDesign {
    struct Note {
        float start = 0.0f;   // seconds into the cue
        float length = 0.0f;  // seconds
        float fromHz = 0.0f;
        float toHz = 0.0f;
        float tone = 0.0f;      // the tone's peak level
        float bright = 0.0f;    // the second and third harmonics' share
        float attack = 0.005f;  // seconds
        float decay = 0.0f;     // per second (exponential)
        float noise = 0.0f;     // the noise burst's peak level
        float noiseHz = 1000.0f;
    };
    static constexpr int kMaxNotes = 6;
    // A wall hit slower than this makes no sound.
    static constexpr float kThudMinKmh = 5.0f;
    // At and above this the thud is at its loudest and brightest.
    static constexpr float kThudFullKmh = 60.0f;

    std::array<Note, kMaxNotes> notes{};
    int count = 0;

    // Where the last note ends.
    float seconds() const;

    static CueDesign of(Cue cue);
    // A low thump and a short noise burst, louder and brighter the faster the car hit;
    // empty under kThudMinKmh.
    static CueDesign thud(float impactKmh);
};
