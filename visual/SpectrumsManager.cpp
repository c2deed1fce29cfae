/*
 * Keeps a row of bar objects matched to the mixer's output spectrum. InitSpectrums finds or clones
 * the bars by name and stores them in spectrums in bin order; onUpdate then has readSpectrum
 * refill samples and scales bar i from bin i. While editing is set, each frame runs InitSpectrums
 * instead and reads no spectrum.
 */
#include "visual/SpectrumsManager.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

void SpectrumsManager::onStart() {
    // A factor of -4 splits into sign -1 and gain 4, so onUpdate can apply the minimum to a
    // positive height and flip it afterwards.
    specturmHeightFactorSign = specturmHeightFactor >= 0.0f ? 1.0f : -1.0f;
    specturmHeightFactorAbs = std::fabs(specturmHeightFactor);
    // A negative count is raised to 0 first, as the cast to size_t would turn it into a huge size.
    samples.assign(static_cast<std::size_t>(std::max(numberOfSamples, 0)), 0.0f);
    if (!audioSource) core::Log::warning(kClassName, "AudioSoruce is undefined in <i>" + gameObject().name() + "</i>");
    if (!editing) InitSpectrums();
}

std::string SpectrumsManager::barName(int number) const { return specturmPrefix + std::to_string(number); }

void SpectrumsManager::InitSpectrums() {
    core::GameObject* tmpl = specturmTemplate.get();
    if (!tmpl) {
        core::Log::warning(kClassName, "Spectrum template is undefined in <i>" + gameObject().name() + "</i>");
        return;
    }
    core::GameObject* parent = spectrumParent.get();
    if (!parent) {
        core::Log::warning(kClassName, "Spectrum parent is undefined in <i>" + gameObject().name() + "</i>");
        return;
    }
    const int n = spectrumsNumber;
    const int p = previousSpecturmNumber;
    if (n != p) {
        // Going from 65 bars to 60 destroys numbers 61 to 65; -1 means no earlier run, so there is
        // nothing to remove.
        if (p != -1 && n < p) {
            for (int k = n + 1; k <= p; ++k)
                if (core::GameObject* surplus = parent->findChild(barName(k))) engine().destroy(*surplus);
        }
        previousSpecturmNumber = n;
        spectrums.assign(static_cast<std::size_t>(std::max(n, 0)), nullptr);
    }
    if (n < 1) return;

    const glm::vec3 spawn =
        spetrumSpawnPointTransform ? spetrumSpawnPointTransform->transform().position() : glm::vec3(0.0f);
    const glm::vec3 minScale{specturmWidth, spectrumMinHeight, 1.0f};
    for (int i = 0; i < n; ++i) {
        const std::string name = barName(i + 1);
        core::GameObject* bar = parent->findChild(name);
        if (!bar) {
            bar = &engine().clone(*tmpl, parent);
            bar->setName(name);
            // The template sits hidden in the scene; its bars are shown.
            bar->setActive(true);
            bar->transform().setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
            // With width 0.1 and xOffset 0.07 the step is 0.1 + 0.07 * 375 = 26.35, so the third
            // bar stands 52.7 right of the spawn point. Bars found by name keep their position.
            bar->transform().setPosition({spawn.x + (specturmWidth + xOffset * kOffsetScale) * static_cast<float>(i),
                                          spawn.y, parent->transform().position().z});
            if (auto* rect = bar->getComponent<ui::RectTransform>()) rect->sizeDelta = {1.0f, 1.0f};
            if (auto* image = bar->getComponent<ui::Image>()) image->raycastTarget = false;
        }
        if (auto* image = bar->getComponent<ui::Image>()) image->color = spectrumColor;
        bar->transform().setLocalScale(minScale);
        spectrums.at(static_cast<std::size_t>(i)) = *bar;
    }
}

void SpectrumsManager::readSpectrum() {
    const int count = static_cast<int>(samples.size());
    audio::Mixer* mixer = engine().service<audio::Mixer>();
    // A count the platform refused once is not asked for again (it would warn every frame).
    const bool read = mixer && count > 0 && count != refusedCount_ &&
                      mixer->outputSpectrum(channel).getSpectrum(samples.data(), count, window, channel, magnitude);
    if (read) return;
    // Reached only when the read failed; a different count is tried again. The bins are then
    // zeroed so that the bars drop to their minimum rather than freeze.
    if (mixer && count > 0 && count != refusedCount_) refusedCount_ = count;
    std::fill(samples.begin(), samples.end(), 0.0f);
}

void SpectrumsManager::onUpdate() {
    if (editing) {
        InitSpectrums();
        return;
    }
    if (!audioSource) return;
    readSpectrum();
    const float width = specturmWidth;
    for (std::size_t i = 0; i < spectrums.size(); ++i) {
        core::GameObject* bar = spectrums[i].get();
        if (!bar) continue;
        // With gain 4 and minimum 0.02, a bin of 0.5 gives 2, and one of 0.001 gives 0.004, raised
        // to 0.02. There must be a sample for every bar, since at throws past the end.
        const float height =
            specturmHeightFactorSign * std::max(specturmHeightFactorAbs * samples.at(i), spectrumMinHeight);
        bar->transform().setLocalScale({width, height, 1.0f});
    }
}
