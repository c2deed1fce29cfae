// The music panel's spectrum: a strip of its own across the now-playing half, moving for a
// mix at ordinary loudness, and cut to the strip however loud the music is.
#include "tests/support/ArtifactDir.h"
#include "tests/render/GlFixture.h"

#include "AudioTestFiles.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/render/Screenshot.h"
#include "platform/ui/RectTransform.h"
#include "music/MusicPlayer.h"
#include "scenes/MusicObject.h"
#include "visual/SpectrumsManager.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

using testing_support::artifactDir;

constexpr int kRate = 48000;
constexpr double kTau = 2.0 * std::numbers::pi;
constexpr double kBeat = 0.5;

// Integrated loudness of a 48 kHz mono signal (ITU-R BS.1770 K-weighting, no gating: the
// signal is steady).
double lufs(const std::vector<float>& x) {
    struct Biquad {
        double b0, b1, b2, a1, a2, z1 = 0, z2 = 0;
        double run(double in) {
            const double out = b0 * in + z1;
            z1 = b1 * in - a1 * out + z2;
            z2 = b2 * in - a2 * out;
            return out;
        }
    };
    Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241, 0.73248077421585};
    Biquad highPass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
    double sum = 0;
    for (float s : x) {
        const double y = highPass.run(shelf.run(s));
        sum += y * y;
    }
    return -0.691 + 10.0 * std::log10(sum / static_cast<double>(x.size()));
}

// Eight seconds of a mix: a 60 Hz kick on every beat, a 110 Hz bass note on every half beat
// and a quieter broadband part, brought to -14 LUFS.
std::vector<float> ordinaryMix() {
    std::vector<float> out(8 * kRate);
    std::mt19937 noise(7);
    std::normal_distribution<double> hiss(0.0, 1.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double sinceBeat = std::fmod(t, kBeat);
        const double sinceNote = std::fmod(t, kBeat / 2);
        const double kick = std::sin(kTau * 60.0 * t) * std::exp(-12.0 * sinceBeat);
        const double bass = 0.35 * std::sin(kTau * 110.0 * t) * (0.6 + 0.4 * std::exp(-6.0 * sinceNote));
        out[i] = static_cast<float>(kick + bass + 0.05 * hiss(noise));
    }
    const double gain = std::pow(10.0, (-14.0 - lufs(out)) / 20.0);
    for (float& s : out) s = static_cast<float>(s * gain);
    return out;
}

std::vector<float> fullScaleTone(double hz) {
    std::vector<float> out(4 * kRate);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<float>(std::sin(kTau * hz * static_cast<double>(i) / kRate));
    return out;
}

class SpectrumStrip : public GlFixture {
protected:
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    std::string path = audio_test::AudioTestFiles::scratchPath("spectrum-strip.wav");
    core::GameObject* panel = nullptr;
    SpectrumsManager* bars = nullptr;
    audio::AudioSource* source = nullptr;

    SpectrumStrip() { engine.addSystem(mixer); }
    ~SpectrumStrip() override {
        engine.removeSystem(mixer);
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }

    void play(const std::vector<float>& signal) {
        ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
        ASSERT_TRUE(audio_test::AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, kRate, signal));
        core::GameObject& music = MusicObject::ensure(engine);
        panel = music.findChild("Music Panel");
        ASSERT_NE(panel, nullptr);
        core::GameObject* row = panel->findChild("Card/NowPlaying/SpectrumStrip/Spectrum");
        ASSERT_NE(row, nullptr);
        bars = row->getComponent<SpectrumsManager>();
        ASSERT_NE(bars, nullptr);
        source = music.getComponent<audio::AudioSource>();
        MusicPlayer* player = music.getComponent<MusicPlayer>();
        auto entry = std::make_shared<MusicPlayer::MusicClip>();
        entry->name = "Mix.wav";
        entry->audioClip = audio::AudioClip::fromFile(path);
        ASSERT_TRUE(entry->audioClip);
        player->musicClips.push_back(entry);
        panel->setActive(true);
        stepSeconds(0.8);
        ASSERT_TRUE(player->IsPlaying());
    }

    ui::Rect strip() const { return *uiSystem->rectOf(*panel->findChild("Card/NowPlaying/SpectrumStrip")); }
    // The tallest of bars [from, to] as a share of the strip's height, as laid out.
    float tallest(int from, int to) const {
        uiSystem->layoutNow();
        float h = 0;
        for (int i = from; i <= to; ++i)
            h = std::max(
                h, bars->spectrums.at(static_cast<std::size_t>(i))->getComponent<ui::RectTransform>()->screenRect().h);
        return h / strip().h;
    }
    // Steps to `offset` seconds after the next beat of the playing track.
    void stepTo(double offset) { stepSeconds(kBeat - std::fmod(source->time(), kBeat) + offset); }
};

TEST_F(SpectrumStrip, SpansTheStripBesideTheCoverAndMovesForAMixAtOrdinaryLoudness) {
    ASSERT_NO_FATAL_FAILURE(play(ordinaryMix()));
    ASSERT_EQ(bars->spectrums.size(), 65u);
    ASSERT_EQ(bars->numberOfSamples, 4096);
    uiSystem->layoutNow();
    const ui::Rect s = strip();
    const ui::Rect art = *uiSystem->rectOf(*panel->findChild("Card/NowPlaying/Music Info/Art"));
    const ui::Rect first = bars->spectrums.front()->getComponent<ui::RectTransform>()->screenRect();
    const ui::Rect last = bars->spectrums.back()->getComponent<ui::RectTransform>()->screenRect();
    // Across the strip's width, and the strip clear of the cover.
    EXPECT_GE(first.x, s.x);
    EXPECT_LE(last.x + last.w, s.x + s.w + 0.5f);
    EXPECT_GT(last.x + last.w - first.x, s.w * 0.9f);
    EXPECT_GE(s.y, art.y + art.h);

    // 48 kHz over 8192 points: 5.86 Hz a bar, so the kick near bar 10, the bass near 19.
    stepTo(0.12);
    const float kickOnBeat = tallest(8, 12);
    const float bassOnBeat = tallest(17, 21);
    stepTo(0.46);
    const float kickInGap = tallest(8, 12);
    const float bassInGap = tallest(17, 21);
    EXPECT_GT(kickOnBeat, 0.4f) << "the kick reaches " << kickOnBeat << " of the strip";
    EXPECT_GT(kickOnBeat, kickInGap * 2.0f) << kickOnBeat << " on the beat, " << kickInGap << " between";
    EXPECT_GT(bassInGap, 0.15f);
    EXPECT_GT(bassOnBeat, 0.15f);
    // The bars above the mix's partials stay low.
    EXPECT_LT(tallest(45, 64), 0.2f);

    ASSERT_NO_FATAL_FAILURE(stepTo(0.1));
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / "music-panel-spectrum-mix.png", size, &error)) << error;
}

TEST_F(SpectrumStrip, AFullScaleToneIsCutAtTheStripsTop) {
    // 140 Hz: bar 24.
    ASSERT_NO_FATAL_FAILURE(play(fullScaleTone(140.0)));
    ASSERT_NO_FATAL_FAILURE(draw());
    const ui::Rect s = strip();
    const ui::Rect bar = bars->spectrums.at(24)->getComponent<ui::RectTransform>()->screenRect();
    // The bar's own scale is not bounded: it reaches above the strip...
    EXPECT_LT(bar.y, s.y - 2.0f);
    // ...but only the part inside the strip is drawn.
    const float x = bar.x + bar.w * 0.5f;
    const glm::ivec3 inStrip = at(glm::vec2(x, s.y + s.h * 0.5f));
    const glm::ivec3 aboveStrip = at(glm::vec2(x, s.y - 3.0f));
    const glm::ivec3 besideAbove = at(glm::vec2(s.x + 2.0f, s.y - 3.0f));
    EXPECT_GT(distance(inStrip, aboveStrip), 40) << inStrip << " in the strip, " << aboveStrip << " above it";
    EXPECT_LE(distance(aboveStrip, besideAbove), 4) << aboveStrip << " above the bar, " << besideAbove << " beside";
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / "music-panel-spectrum-full-scale.png", size, &error)) << error;
}

}  // namespace
