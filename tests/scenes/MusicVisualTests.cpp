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
#include "music/PlayList.h"
#include "scenes/MusicObject.h"
#include "visual/Speakers.h"
#include "visual/SpectrumsManager.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

namespace {

using testing_support::artifactDir;

constexpr int kRate = 22050;

// Eight seconds of a 55 Hz kick twice a second under a steady 330 Hz tone.
std::vector<float> beatAndTone() {
    const std::size_t frames = 8 * kRate;
    std::vector<float> out(frames);
    constexpr double tau = 2.0 * std::numbers::pi;
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double sinceBeat = std::fmod(t, 0.5);
        const double kick = 0.55 * std::sin(tau * 55.0 * t) * std::exp(-7.0 * sinceBeat);
        out[i] = static_cast<float>(kick + 0.18 * std::sin(tau * 330.0 * t));
    }
    return out;
}

// The music object with its panel shown, playing the beat through the mixer.
class MusicVisualTest : public GlFixture {
protected:
    audio::NullAudioDevice device{48000, 2};
    audio::Mixer mixer{device};
    std::string path = audio_test::AudioTestFiles::scratchPath("beat.wav");
    core::GameObject* panel = nullptr;
    SpectrumsManager* bars = nullptr;
    audio::AudioSource* source = nullptr;

    MusicVisualTest() { engine.addSystem(mixer); }
    ~MusicVisualTest() override {
        engine.removeSystem(mixer);
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }

    void playBeat() {
        ASSERT_TRUE(audio_test::AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kRate, beatAndTone()));
        core::GameObject& music = MusicObject::ensure(engine);
        panel = music.findChild("Music Panel");
        ASSERT_NE(panel, nullptr);
        core::GameObject* row = panel->findChild("Card/NowPlaying/SpectrumStrip/Spectrum");
        ASSERT_NE(row, nullptr);
        bars = row->getComponent<SpectrumsManager>();
        ASSERT_NE(bars, nullptr);
        source = music.getComponent<audio::AudioSource>();
        // A track the scene set up: the music object shows it and plays it half a second in.
        MusicPlayer* player = music.getComponent<MusicPlayer>();
        ASSERT_NE(player, nullptr);
        auto entry = std::make_shared<MusicPlayer::MusicClip>();
        entry->name = "Bass and Tone.wav";
        entry->audioClip = audio::AudioClip::fromFile(path);
        ASSERT_TRUE(entry->audioClip);
        player->musicClips.push_back(entry);
        panel->setActive(true);
        stepSeconds(0.8);
        ASSERT_TRUE(player->IsPlaying());
    }

    std::vector<float> heights() const {
        std::vector<float> out;
        for (const auto& bar : bars->spectrums) out.push_back(bar ? bar->transform().localScale().y : -1.0f);
        return out;
    }
};

TEST_F(MusicVisualTest, BarsFollowTheBeatAndTheTone) {
    ASSERT_NO_FATAL_FAILURE(playBeat());
    ASSERT_EQ(bars->spectrums.size(), 65u);
    // 48 kHz over 8192 points: about 5.9 Hz a bin, so the kick near bin 9, the tone near 56.
    int raised = 0;
    int changed = 0;
    std::vector<float> before = heights();
    float kickLow = 1e9f, kickHigh = 0.0f;
    for (int frame = 0; frame < 30; ++frame) {
        stepFrames(1);
        const std::vector<float> now = heights();
        for (std::size_t i = 0; i < now.size(); ++i) {
            if (now[i] > bars->spectrumMinHeight * 2.0f) ++raised;
            // Changes and heights are measured against a full-scale bin's height.
            if (std::abs(now[i] - before[i]) > 0.0125f * bars->specturmHeightFactor) ++changed;
        }
        kickLow = std::min(kickLow, now.at(9));
        kickHigh = std::max(kickHigh, now.at(9));
        before = now;
    }
    EXPECT_GT(raised, 30 * 4);
    EXPECT_GT(changed, 30);
    // The kick bar rises and falls with the beat; the tone's bar stands tall.
    EXPECT_GT(kickHigh, kickLow * 2.0f);
    EXPECT_GT(heights().at(56), 0.05f * bars->specturmHeightFactor);
}

TEST_F(MusicVisualTest, BarsSpreadAcrossTheNowPlayingSide) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    ASSERT_NO_FATAL_FAILURE(playBeat());
    // Stop on a beat, where the low bars stand tallest.
    stepSeconds(0.5 - std::fmod(source->time(), 0.5) + 0.04);
    ASSERT_NO_FATAL_FAILURE(draw());
    std::string error;
    ASSERT_TRUE(render::Screenshot::save(artifactDir() / "music-panel-spectrum.png", size, &error)) << error;

    const ui::Rect side = panel->findChild("Card/NowPlaying")->getComponent<ui::RectTransform>()->screenRect();
    const ui::Rect first = bars->spectrums.front()->getComponent<ui::RectTransform>()->screenRect();
    const ui::Rect last = bars->spectrums.back()->getComponent<ui::RectTransform>()->screenRect();
    EXPECT_GE(first.x, side.x);
    EXPECT_LE(last.x + last.w, side.x + side.w);
    EXPECT_GT(last.x - first.x, side.w * 0.8f);
    // Every bar stands inside the side, none above its top.
    for (const auto& bar : bars->spectrums) {
        const ui::Rect r = bar->getComponent<ui::RectTransform>()->screenRect();
        EXPECT_GE(r.y, side.y) << bar->name();
        EXPECT_GT(r.w, 1.0f);
    }
}

}  // namespace
