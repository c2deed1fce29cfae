#include "VisualFixture.h"
#include "visual/Speakers.h"

#include <algorithm>
#include <cmath>

namespace visual_test {
namespace {

class VisualToneTest : public VisualFixture {
protected:
    Speakers* speakers = nullptr;
    core::GameObject* box = nullptr;

    VisualToneTest() {
        manager->window = audio::Window::Hann;
        speakers = &make("Speakers").addComponent<Speakers>();
        speakers->specturmsManager = *manager;
        speakers->scaleRange = {0.0f, 10.0f};
        box = &make("Box");
        speakers->speakers.emplace_back(*box);
    }
};

// A real WAV through the real mixer on the null device: the bar of the tone's bin stands out.
TEST_F(VisualToneTest, TheToneBinsBarRisesAboveTheOthers) {
    for (const int bin : {8, 30}) {
        SCOPED_TRACE(bin);
        play(bin * kBinHz);
        stepFrames(20);
        const float top = barHeight(bin);
        EXPECT_GT(top, 1.5f);
        for (int i = 0; i < 65; ++i) {
            if (std::abs(i - bin) > 1) {
                EXPECT_LT(barHeight(i), top / 10.0f) << i;
            }
        }
    }
}

// The speakers sum the 15 lowest bins: a tone on bin 8 moves them, one on bin 40 does not.
TEST_F(VisualToneTest, SpeakersFollowTheLowBinsOnly) {
    play(8 * kBinHz);
    stepFrames(20);
    EXPECT_GT(box->transform().localScale().x, 0.4f);
    EXPECT_EQ(box->transform().localScale().y, box->transform().localScale().x);

    play(40 * kBinHz);
    stepFrames(20);
    EXPECT_LT(box->transform().localScale().x, 0.01f);
}

TEST_F(VisualToneTest, EveryReaderInAFrameGetsTheSameSpectrum) {
    auto& second = make("Second").addComponent<SpectrumsManager>();
    second.audioSource = *music;
    second.window = audio::Window::Hann;
    play(12 * kBinHz);
    stepFrames(20);
    EXPECT_GT(manager->samples.at(12), 0.4f);
    EXPECT_EQ(second.samples, manager->samples);
    std::vector<float> a(4096), b(4096);
    auto& spectrum = mixer.outputSpectrum();
    ASSERT_TRUE(spectrum.getSpectrum(a.data(), 4096, audio::Window::Hann, 0));
    ASSERT_TRUE(spectrum.getSpectrum(b.data(), 4096, audio::Window::Hann, 0));
    EXPECT_EQ(a, b);
    EXPECT_EQ(engine.service<audio::Mixer>(), &mixer);
}

// Two rows (one on the root readout) and the speakers read one transform a frame while music
// plays, and none once it has stopped and left the window: the bars then rest at their minimum.
TEST_F(VisualToneTest, ReadersShareOneTransformAFrameAndSilenceTakesNone) {
    auto& second = make("Second").addComponent<SpectrumsManager>();
    second.audioSource = *music;
    second.window = audio::Window::Hann;
    second.magnitude = audio::Magnitude::Root;
    play(12 * kBinHz);
    stepFrames(5);
    const auto& spectrum = mixer.outputSpectrum();
    const auto playing = spectrum.computations();
    stepFrames(10);
    EXPECT_EQ(spectrum.computations() - playing, 10u);
    EXPECT_GT(manager->samples.at(12), 0.4f);
    EXPECT_FLOAT_EQ(second.samples.at(12), std::sqrt(manager->samples.at(12)));

    music->stop();
    // The 8192-sample window empties in a little over ten frames of 800.
    stepFrames(12);
    const auto quiet = spectrum.computations();
    stepFrames(10);
    EXPECT_EQ(spectrum.computations(), quiet);
    EXPECT_EQ(manager->samples, std::vector<float>(manager->samples.size(), 0.0f));
    for (int i = 0; i < 65; ++i) EXPECT_EQ(barHeight(i), manager->spectrumMinHeight) << i;
    EXPECT_EQ(box->transform().localScale().x, 0.0f);
}

}  // namespace
}  // namespace visual_test
