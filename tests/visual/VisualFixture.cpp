/*
 * Builds the scene shared by the visual tests and supplies real tones for it. The constructor
 * registers the mixer and wires the manager to its source, template, container and spawn point
 * before a frame has run. A test then calls play, which writes a WAV, loads it as a clip and
 * starts it; stepped frames carry the sound to the bars that barHeight reads.
 */
#include "VisualFixture.h"

#include "AudioTestFiles.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

namespace visual_test {

VisualFixture::VisualFixture() {
    engine.addSystem(mixer);
    barTemplate = &make("BarTemplate");
    barTemplate->addComponent<ui::RectTransform>().sizeDelta = {30.0f, 40.0f};
    barTemplate->addComponent<ui::Image>();
    barTemplate->setActive(false);
    container = &make("Spectrum");
    container->transform().setPosition({0.0f, 0.0f, 5.0f});
    spawn = &make("SpawnPoint");
    spawn->transform().setPosition({-200.0f, -50.0f, 0.0f});

    managerObject = &make("Visualizer");
    music = &managerObject->addComponent<audio::AudioSource>();
    manager = &managerObject->addComponent<SpectrumsManager>();
    manager->audioSource = *music;
    manager->specturmTemplate = *barTemplate;
    manager->spectrumParent = *container;
    manager->spetrumSpawnPointTransform = *spawn;
    manager->spectrumColor = {0.2f, 0.4f, 0.6f, 0.8f};
}

VisualFixture::~VisualFixture() {
    // The mixer is a member of this class and is destroyed before the inherited engine, so it must
    // be unregistered first.
    engine.removeSystem(mixer);
    for (const auto& f : files) std::filesystem::remove(f);
}

std::shared_ptr<audio::AudioClip> VisualFixture::tone(double hz, double seconds) {
    // The process id keeps parallel runs apart, and the pitch in thousandths of a hertz keeps
    // tones apart: 46.875 Hz becomes 46875. Length is not part of the name.
    const auto path = audio_test::AudioTestFiles::scratchPath("visual-tone-" + std::to_string(::getpid()) + "-" +
                                                              std::to_string(std::lround(hz * 1000)) + ".wav");
    const auto frames = static_cast<std::size_t>(std::llround(seconds * kRate));
    EXPECT_TRUE(audio_test::AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kRate,
                                                  audio_test::AudioTestFiles::sine(2, kRate, frames, hz, 0.5)));
    auto clip = audio::AudioClip::fromFile(path);
    EXPECT_TRUE(clip) << path;
    files.push_back(path);
    return clip;
}

void VisualFixture::play(double hz) {
    music->setClip(tone(hz, 5.0));
    music->play();
}

float VisualFixture::barHeight(int index) const {
    return manager->spectrums.at(static_cast<std::size_t>(index))->transform().localScale().y;
}

}  // namespace visual_test
