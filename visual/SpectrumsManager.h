#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Draws the whole output mix as a row of bars, one per spectrum bin from the lowest up.
// Before the first frame it builds (or re-uses) the bars "Specturm1".."SpecturmN" under
// spectrumParent; every frame it reads the spectrum into `samples` (which Speakers reads too)
// and sets each bar's height from its bin, without smoothing.
class SpectrumsManager : public core::ScriptOf<SpectrumsManager> {
public:
    static constexpr std::string_view kClassName = "SpectrumsManager";

    std::vector<core::Ref<core::GameObject>> spectrums;
    int spectrumsNumber = 65;
    float specturmWidth = 0.1f;
    float spectrumMinHeight = 0.02f;
    float specturmHeightFactor = 4.0f;
    float xOffset = 0.07f;
    // Only checked for presence: the spectrum is the whole output's, not this source's.
    core::Ref<audio::AudioSource> audioSource;
    // One bar carrying a ui::Image; cloned for every bar the parent lacks.
    core::Ref<core::GameObject> specturmTemplate;
    core::Ref<core::GameObject> spectrumParent;
    int numberOfSamples = 4096;
    int channel = 0;
    audio::Window window = audio::Window::Rectangular;
    // How the platform reads the bins out (see audio::Magnitude); heights are the gain times that.
    audio::Magnitude magnitude = audio::Magnitude::Linear;
    float specturmHeightFactorSign = 1.0f;
    float specturmHeightFactorAbs = 4.0f;
    core::Ref<core::GameObject> spetrumSpawnPointTransform;
    glm::vec4 spectrumColor{1.0f, 1.0f, 1.0f, 1.0f};
    // The latest magnitude spectrum, lowest frequency first.
    std::vector<float> samples;
    std::string specturmPrefix = "Specturm";
    int previousSpecturmNumber = -1;

    // The scene is being edited rather than run: each frame re-runs the bar set-up instead of
    // reading the spectrum, so the bars follow changed settings. Tools set it; the game never.
    bool editing = false;

    // Gap between two bars' x positions.
    static constexpr float kOffsetScale = 375.0f;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void InitSpectrums();
    void readSpectrum();
    std::string barName(int number) const;

    int refusedCount_ = -1;
};
