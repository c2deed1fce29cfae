/*
 * Each frame the first samplesNum bins of the manager's samples are summed, each times
 * scaleFactor, the sum is held within scaleRange, and the result becomes the x and y scale of
 * every speaker object still present.
 */
#include "visual/Speakers.h"

#include "platform/core/Log.h"
#include "visual/SpectrumsManager.h"

void Speakers::onStart() {
    if (!specturmsManager)
        core::Log::info(kClassName, "Spectrums Manager is undefined in <i>" + gameObject().name() + "</i>");
}

void Speakers::onUpdate() {
    SpectrumsManager* manager = specturmsManager.get();
    if (!manager) return;
    const std::vector<float>& samples = manager->samples;
    // The count must stay below the bin count: 4096 of 4096 keeps the old scale, while 0 gives 0.
    if (samplesNum >= 0 && static_cast<std::size_t>(samplesNum) < samples.size()) {
        scale = 0.0f;
        for (int i = 0; i < samplesNum; ++i) scale += samples.at(static_cast<std::size_t>(i)) * scaleFactor;
    }
    // Not std::clamp: a range with minimum above maximum is the scene's to set, not undefined.
    if (scale < scaleRange.x) {
        scale = scaleRange.x;
    } else if (scale > scaleRange.y) {
        scale = scaleRange.y;
    }
    for (const auto& speaker : speakers)
        if (core::GameObject* object = speaker.get()) object->transform().setLocalScale({scale, scale, 1.0f});
}
