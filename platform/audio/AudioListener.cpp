/*
 * Turns a world point into a stereo pan and a distance gain, reading the listener's transform anew
 * at each call.
 */
#include "platform/audio/AudioListener.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <algorithm>
#include <cmath>

namespace audio {

void AudioListener::attached() { provision_.provide(gameObject().engine(), *this); }

AudioListener::Placement AudioListener::place(const glm::vec3& where) const {
    const core::Transform& t = gameObject().transform();
    const glm::vec3 offset = where - t.position();
    const float distance = glm::length(offset);
    Placement p;
    // Right on top of the ears: no side to come from.
    if (distance > 1e-4f) p.pan = std::clamp(glm::dot(offset / distance, -t.right()), -1.0f, 1.0f);
    // At 30 m the gain is 0.5 and at 50 m 0.25; from about 65 m outwards the floor of 0.15 holds.
    if (distance > kFullWithinMetres)
        p.gain = std::max(kFloorGain, std::exp2(-(distance - kFullWithinMetres) / kHalvingMetres));
    return p;
}

}  // namespace audio
