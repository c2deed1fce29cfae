#include "scenes/GarageMood.h"

#include "game/GUIManager.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/SkyMaterial.h"
#include "scenes/LookTable.h"

void GarageMood::onUpdate() {
    const int look = GUIManager::enviro_snow     ? LookTable::kSnow
                     : GUIManager::enviro_jungle ? LookTable::kJungle
                     : GUIManager::enviro_desert ? LookTable::kDesert
                                                 : -1;
    if (look < 0 || look == shown_) return;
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
