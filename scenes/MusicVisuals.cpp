#include "scenes/MusicVisuals.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/IconPainter.h"
#include "scenes/SpectrumRow.h"
#include "scenes/UiKit.h"
#include "visual/ParticlesRandomColor.h"
#include "visual/Speakers.h"
#include "visual/SpectrumsManager.h"

namespace {

// The bars' container is scaled so that a bar's 1 x 1 rect times its local scale comes out
// in reference pixels: x by kScaleX, heights by the height scale.
constexpr float kScaleX = 60.0f;

}  // namespace

SpectrumsManager& MusicVisuals::spectrumRow(core::Engine& e, core::GameObject& parent, const std::string& name,
                                            glm::vec2 anchor, glm::vec2 position, audio::AudioSource* source,
                                            const Row& row) {
    // A bar is 1 x 1 reference unit before the container's scale: heights in pixels come from
    // spectrumMinHeight and the gain, both taken over that scale.
    const float scaleY = row.minHeight / 0.02f;
    core::GameObject& container = UiKit::element(e, name, parent, anchor, position, {0, 0});
    container.transform().setLocalScale({kScaleX, scaleY, 1.0f});
    container.addComponent<SpectrumRow>();

    // Kept under a hidden holder, so the bars cloned from it show once moved into the row.
    core::GameObject& holder = e.createObject("Templates", &parent);
    holder.setActive(false);
    core::GameObject& bar = UiKit::element(e, "SpecturmTemplate", holder, {0, 0}, {0, 0}, {1, 1});
    bar.getComponent<ui::RectTransform>()->pivot = {0.0f, 1.0f};
    UiKit::image(bar, row.colour).raycastTarget = false;

    core::GameObject& spawn = e.createObject("SpawnPoint", &container);

    auto& manager = container.addComponent<SpectrumsManager>();
    manager.spectrumsNumber = row.bars;
    manager.numberOfSamples = 4096;
    manager.specturmWidth = row.barWidth / kScaleX;
    manager.spectrumMinHeight = 0.02f;
    manager.specturmHeightFactor = row.gain / scaleY;
    // Positions are world units, which on this canvas are reference pixels.
    manager.xOffset = (row.spacing - manager.specturmWidth) / SpectrumsManager::kOffsetScale;
    manager.window = audio::Window::BlackmanHarris;
    manager.magnitude = row.magnitude;
    manager.spectrumColor = row.colour;
    manager.specturmTemplate = bar;
    manager.spectrumParent = container;
    manager.spetrumSpawnPointTransform = spawn;
    if (source) manager.audioSource = *source;
    return manager;
}

core::GameObject& MusicVisuals::speaker(core::Engine& e, core::GameObject& parent, const std::string& name,
                                        glm::vec2 anchor, glm::vec2 centre, float side, glm::vec4 rimColour) {
    core::GameObject& box = UiKit::element(e, name, parent, anchor, centre, {side, side * 1.5f});
    box.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::image(box, glm::vec4(0.07f, 0.05f, 0.16f, 0.92f), side * 0.16f).raycastTarget = false;
    // A small tweeter over the woofer.
    core::GameObject& tweeter =
        UiKit::element(e, "Tweeter", box, {0.5f, 0.0f}, {0, side * 0.08f}, glm::vec2(side * 0.34f));
    tweeter.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.0f};
    UiKit::image(tweeter, rimColour, 0, IconPainter::get(IconPainter::Icon::SpeakerCone)).raycastTarget = false;
    // Centred, so that it pulses about its middle.
    core::GameObject& cone = UiKit::element(e, "Cone", box, {0.5f, 1.0f}, {0, -side * 0.5f}, glm::vec2(side * 0.84f));
    cone.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::image(cone, rimColour, 0, IconPainter::get(IconPainter::Icon::SpeakerCone)).raycastTarget = false;
    return cone;
}

Speakers& MusicVisuals::pulse(core::GameObject& holder, SpectrumsManager& spectrum,
                              const std::vector<core::GameObject*>& cones) {
    auto& speakers = holder.addComponent<Speakers>();
    speakers.specturmsManager = spectrum;
    speakers.samplesNum = 15;
    speakers.scaleFactor = 1.5f;
    speakers.scaleRange = {0.9f, 1.3f};
    for (core::GameObject* cone : cones) speakers.speakers.emplace_back(*cone);
    return speakers;
}

ParticlesRandomColor& MusicVisuals::sparks(core::Engine& e, core::GameObject* parent, const std::string& name,
                                           glm::vec3 position, unsigned seed) {
    core::GameObject& o = e.createObject(name, parent);
    o.transform().setLocalPosition(position);
    auto& p = o.addComponent<render::ParticleEmitter>();
    p.boxSize = {0.5f, 0.1f, 0.5f};
    p.direction = {0.0f, 1.0f, 0.0f};
    p.startSpeed = 2.4f;
    p.spread = 0.45f;
    p.gravity = {0.0f, -1.5f, 0.0f};
    p.rate = 40.0f;
    p.lifetime = 1.6f;
    p.startSize = 0.09f;
    p.endSizeScale = 0.3f;
    p.maxParticles = 200;
    // Covering, not additive: the menu's sky is too light for added light to show.
    p.additive = false;
    p.startSize = 0.11f;
    p.prewarmSeconds = 1.6f;
    p.seed = seed;
    auto& colours = o.addComponent<ParticlesRandomColor>();
    colours.ps = p;
    colours.alpha = 220.0f;
    colours.isRunning = true;
    return colours;
}
