#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

class SpectrumsManager;

// Pulses the speaker objects with the low end of the spectrum the SpectrumsManager read.
class Speakers : public core::ScriptOf<Speakers> {
public:
    static constexpr std::string_view kClassName = "Speakers";

    // How many of the lowest bins are summed.
    int samplesNum = 15;
    float scaleFactor = 1.0f;
    // (minimum, maximum) of the scale; the scene sets it, (0, 0) pins the speakers at 0.
    glm::vec2 scaleRange{0.0f, 0.0f};
    core::Ref<SpectrumsManager> specturmsManager;
    std::vector<core::Ref<core::GameObject>> speakers;
    // Kept from frame to frame: a sample count out of range leaves it as it was.
    float scale = 0.0f;

protected:
    void onStart() override;
    void onUpdate() override;
};
