#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Provision.h"

#include <glm/glm.hpp>

#include <string_view>

namespace audio {

// The ears of the scene, on the main camera: while one lives it is its engine's
// service<AudioListener>(), and every spatial SynthSource is panned and faded by where it is
// from it. The camera shows its object's +x on the left of the picture, so the listener's
// right ear points along the object's -x.
class AudioListener : public core::ComponentOf<AudioListener> {
public:
    static constexpr std::string_view kTypeName = "AudioListener";
    // Full level this close; beyond, the level halves every kHalvingMetres, down to kFloorGain.
    static constexpr float kFullWithinMetres = 10.0f;
    static constexpr float kHalvingMetres = 20.0f;
    static constexpr float kFloorGain = 0.15f;

    struct Placement {
        float pan = 0.0f;   // -1 left .. 1 right
        float gain = 1.0f;  // 0..1
    };
    // How a sound at the world point `where` is heard from here.
    Placement place(const glm::vec3& where) const;

private:
    void attached() override;

    core::Provision<AudioListener> provision_;
};

}  // namespace audio
