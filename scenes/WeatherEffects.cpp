#include "scenes/WeatherEffects.h"

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"

#include <string>

namespace {

struct Effect {
    const char* name;
    glm::vec3 position;  // in the rig's space: ahead of and above the camera
    glm::vec3 box;
    glm::vec4 colour;
    glm::vec3 direction;
    float speed;
    float spread;
    glm::vec3 gravity;
    float rate;
    float lifetime;
    float size;
    float endSize;
    int maxParticles;
    bool additive;
    // Rain falls too fast to see as drops: each one is drawn as the streak it smears in a
    // frame, thin and see-through. Snow and mist stay round.
    bool streak = false;
};

constexpr float kRainStreakSeconds = 0.035f;

// Each volume starts a couple of metres ahead of the camera, so nothing falls across the lens.
constexpr Effect kJungle[] = {
    {"Rain",
     {0, 8, 15},
     {26, 1, 26},
     {0.78f, 0.84f, 0.95f, 0.42f},
     {0.05f, -1, 0},
     16.0f,
     0.04f,
     {0, -6, 0},
     2400,
     0.8f,
     0.022f,
     1.0f,
     2200,
     false,
     true},
    {"HeavyRain",
     {0, 8, 15},
     {28, 1, 26},
     {0.74f, 0.8f, 0.94f, 0.48f},
     {0.15f, -1, 0},
     22.0f,
     0.05f,
     {0, -8, 0},
     4200,
     0.62f,
     0.026f,
     1.0f,
     3000,
     false,
     true},
    {"Mist",
     {0, 1.2f, 20},
     {48, 2, 36},
     {0.92f, 0.98f, 0.95f, 0.1f},
     {1, 0, 0.2f},
     0.5f,
     0.6f,
     {0, 0.02f, 0},
     14,
     8.0f,
     4.5f,
     1.6f,
     160,
     false},
};

constexpr Effect kSnow[] = {
    {"Snowfall",
     {0, 9, 18},
     {34, 1, 32},
     {1.0f, 1.0f, 1.0f, 0.95f},
     {0, -1, 0},
     1.6f,
     0.3f,
     {0, -0.6f, 0},
     320,
     7.0f,
     0.13f,
     1.0f,
     2400,
     false},
    {"Blizzard",
     {-14, 6, 20},
     {4, 10, 36},
     {0.95f, 0.97f, 1.0f, 0.85f},
     {1, -0.35f, 0},
     11.0f,
     0.2f,
     {0, -0.5f, 0},
     1300,
     2.8f,
     0.1f,
     1.0f,
     3600,
     false},
    {"Sparkle",
     {0, 2.5f, 16},
     {30, 5, 28},
     {0.8f, 0.92f, 1.0f, 0.9f},
     {0, -1, 0},
     0.25f,
     0.8f,
     {0, -0.1f, 0},
     160,
     1.6f,
     0.07f,
     0.2f,
     400,
     true},
};

std::vector<core::Ref<core::GameObject>> build(core::Engine& e, core::GameObject& rig, const Effect (&effects)[3],
                                               int seed) {
    std::vector<core::Ref<core::GameObject>> out;
    for (const Effect& fx : effects) {
        core::GameObject& o = e.createObject(fx.name, &rig);
        o.transform().setLocalPosition(fx.position);
        auto& p = o.addComponent<render::ParticleEmitter>();
        p.boxSize = fx.box;
        p.startColor = fx.colour;
        p.direction = fx.direction;
        p.startSpeed = fx.speed;
        p.spread = fx.spread;
        p.gravity = fx.gravity;
        p.rate = fx.rate;
        p.lifetime = fx.lifetime;
        p.startSize = fx.size;
        p.endSizeScale = fx.endSize;
        p.maxParticles = fx.maxParticles;
        p.additive = fx.additive;
        if (fx.streak) {
            p.shape = render::ParticleEmitter::Shape::Streak;
            p.streakSeconds = kRainStreakSeconds;
        }
        // The air is already full of it when the level appears.
        p.prewarmSeconds = fx.lifetime;
        p.seed = static_cast<std::uint32_t>(seed++);
        o.setActive(false);
        out.emplace_back(o);
    }
    return out;
}

}  // namespace

WeatherSet buildWeatherEffects(core::Engine& e, core::GameObject& rig) {
    WeatherSet set;
    set.jungle = build(e, rig, kJungle, 11);
    set.snow = build(e, rig, kSnow, 21);
    return set;
}
