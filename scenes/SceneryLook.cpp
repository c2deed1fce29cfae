/*
 * Settles the environment's sky first, then copies the mood that goes with it into the ambient
 * light, the fog and the scene's light.
 */
#include "scenes/SceneryLook.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"

#include <cmath>

void SceneryLook::apply() {
    auto* environment = engine().findObjectOfType<render::Environment>();
    if (!environment) {
        core::Log::warning(kClassName,
                           "the scene has no Environment; '" + gameObject().name() + "' keeps its look to itself");
        return;
    }
    if (environment->sky != day.sky && environment->sky != dusk.sky) environment->sky = day.sky;
    // The null test keeps a scenery without a dusk sky on its day mood when the environment has no
    // sky either.
    const Mood& mood = environment->sky == dusk.sky && dusk.sky ? dusk : day;
    environment->ambientColor = mood.ambient;
    environment->fog = true;
    environment->fogColor = mood.fogColor;
    // A negative, infinite or NaN density falls back to the default.
    environment->fogDensity = std::isfinite(fogDensity) && fogDensity >= 0.0f ? fogDensity : 0.005f;
    if (auto* light = engine().findObjectOfType<render::Light>()) {
        light->color = mood.light;
        light->intensity = mood.lightIntensity;
    }
}
