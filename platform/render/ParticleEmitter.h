#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/Random.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace render {

// One live particle, in world space.
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};
    glm::vec4 color{1.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
};

// Snow, rain, smoke, fire: particles born inside a box around the object (in its local
// space), sent along `direction` (also local) with some spread, pulled by `gravity` (world),
// and gone after `lifetime`. Simulated in its frame step on game time, so a hidden emitter or
// a paused game freezes them. A particle keeps the colour it was born with. The renderer draws
// them as soft round camera-facing quads (or thin streaks along their motion), alpha blended,
// fading out at the end of their life.
class ParticleEmitter : public core::ScriptOf<ParticleEmitter> {
public:
    static constexpr std::string_view kClassName = "ParticleEmitter";

    glm::vec4 startColor{1.0f};
    float rate = 10.0f;  // per second
    float lifetime = 2.0f;
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    float startSpeed = 1.0f;
    float startSize = 0.2f;
    // Size at the end of life relative to startSize (smoke grows, sparks shrink).
    float endSizeScale = 1.0f;
    glm::vec3 boxSize{1.0f};
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spread = 0.3f;
    int maxParticles = 1000;
    bool emitting = true;
    // Seeds this emitter's own generator at its first step, so runs repeat.
    std::uint32_t seed = 1;
    // Simulated at the first step, so snow already fills the air when the scene appears.
    float prewarmSeconds = 0.0f;
    // Light adds up (fire, sparks) instead of covering what lies behind (smoke, snow).
    bool additive = false;
    // Round: a soft dot facing the camera (snow, smoke, sparks). Streak: a thin line along the
    // particle's motion on screen, as a fast drop smears across one frame (rain); startSize
    // is then its width and its length is the distance it covers on screen in streakSeconds,
    // never less than its width.
    enum class Shape { Round, Streak };
    Shape shape = Shape::Round;
    float streakSeconds = 0.03f;

    // Advances by `seconds` of game time: ages, moves and removes particles, then emits.
    void simulate(float seconds);
    // Emits `count` particles now (up to maxParticles), whatever `emitting` says.
    void burst(int count);
    void clear();

    const std::vector<Particle>& particles() const { return run_.particles; }

    static void bind(core::Bindings& b);
    void Play() { emitting = true; }
    void Stop() { emitting = false; }

protected:
    void onUpdate() override;

private:
    // What the simulation has done so far. A copy (an emitter cloned with its object) starts
    // afresh from its own seed instead of repeating the original's particles.
    struct Run {
        core::Random random;
        std::vector<Particle> particles;
        double pending = 0.0;
        bool seeded = false;

        Run() = default;
        Run(const Run&) {}
        Run& operator=(const Run&) {
            particles.clear();
            pending = 0.0;
            seeded = false;
            return *this;
        }
    };

    void ensureSeeded();
    void spawn();

    Run run_;
};

}  // namespace render
