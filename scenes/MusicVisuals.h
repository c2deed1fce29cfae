#pragma once

#include "platform/audio/OutputSpectrum.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace audio {
class AudioSource;
}
namespace core {
class Engine;
class GameObject;
}  // namespace core
class ParticlesRandomColor;
class Speakers;
class SpectrumsManager;

// Scene pieces that move with the music: rows of spectrum bars on a canvas, speaker cones that
// pulse with the low end, and sparks whose colour keeps changing.
class MusicVisuals {
public:
    // A row of bars in reference pixels. The bars stand on a baseline and grow upwards.
    struct Row {
        int bars = 65;
        float spacing = 9.8f;
        float barWidth = 6.0f;
        float minHeight = 5.0f;
        // Height of a bin of magnitude 1.
        float gain = 1000.0f;
        audio::Magnitude magnitude = audio::Magnitude::Linear;
        glm::vec4 colour{1.0f};
    };

    // The row's container is "<name>" under `parent`, its baseline's left end `position` from
    // the `anchor` point of the parent; the bars are made at the manager's start. A row of
    // zero bars still reads the spectrum every frame, for speakers to use.
    static SpectrumsManager& spectrumRow(core::Engine& engine, core::GameObject& parent, const std::string& name,
                                         glm::vec2 anchor, glm::vec2 position, audio::AudioSource* source,
                                         const Row& row);
    // A speaker box of `side` reference pixels centred `centre` from `anchor` of `parent`.
    // Returns its cone, the part that pulses.
    static core::GameObject& speaker(core::Engine& engine, core::GameObject& parent, const std::string& name,
                                     glm::vec2 anchor, glm::vec2 centre, float side, glm::vec4 rimColour);
    // Pulses `cones` with the lowest bins of `spectrum`, between 0.9 and 1.3 of their size.
    static Speakers& pulse(core::GameObject& holder, SpectrumsManager& spectrum,
                           const std::vector<core::GameObject*>& cones);
    // A world-space spray of sparks at `position`, rising, its colour changing twice
    // a second.
    static ParticlesRandomColor& sparks(core::Engine& engine, core::GameObject* parent, const std::string& name,
                                        glm::vec3 position, unsigned seed);
};
