/*
 * Paints the garage's sky, fog, ambient light and floor from the chosen world's look, and does so
 * just on the frame the look changes, because each repaint builds a new gradient sky.
 */
#include "scenes/GarageMood.h"

#include "game/WorldTable.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/SkyMaterial.h"
#include "scenes/LookTable.h"

#include <optional>

void GarageMood::onUpdate() {
    const std::optional<World> world = WorldTable::chosenWorld();
    if (!world) return;
    const int look = WorldTable::row(*world).look;
    if (look == shown_) return;
    // Noted before painting, so environment and floor must be set before a choice is first seen.
    shown_ = look;
    const Look& l = LookTable::get(look);
    // Deeper than the level's own sky, so the white stand and the car stand out against it.
    const glm::vec3 horizon = glm::mix(l.day.skyHorizon, l.day.skyTop, 0.4f);
    if (render::Environment* env = environment.get()) {
        env->sky = render::SkyMaterial::gradient(l.day.skyTop * 0.85f, horizon, horizon, l.day.skyExponent);
        env->fogColor = horizon;
        env->ambientColor = l.day.ambient;
    }
    if (floor) floor->color = glm::vec4(glm::mix(l.groundPatch, l.ground, 0.5f) * 0.8f, 1.0f);
}
