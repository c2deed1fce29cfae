#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "tests/support/EngineFixture.h"
#include "visual/SpectrumsManager.h"

#include <memory>
#include <string>
#include <vector>

namespace visual_test {

// The bars' scene with plain objects: a hidden bar template carrying an image, the container,
// the spawn point and a manager reading the real mixer on the null device.
class VisualFixture : public testing_support::EngineFixture {
protected:
    static constexpr int kRate = 48000;
    // Bin width with 4096 bins (an 8192-point transform).
    static constexpr double kBinHz = kRate / 8192.0;

    audio::NullAudioDevice device{kRate, 2};
    audio::Mixer mixer{device};

    core::GameObject* barTemplate = nullptr;
    core::GameObject* container = nullptr;
    core::GameObject* spawn = nullptr;
    core::GameObject* managerObject = nullptr;
    SpectrumsManager* manager = nullptr;
    audio::AudioSource* music = nullptr;
    std::vector<std::string> files;

    VisualFixture();
    ~VisualFixture() override;

    // A sine WAV of `seconds` at `hz`, amplitude 0.5, in a scratch file of this process.
    std::shared_ptr<audio::AudioClip> tone(double hz, double seconds);
    // Plays a tone on the music source.
    void play(double hz);
    float barHeight(int index) const;
};

}  // namespace visual_test
