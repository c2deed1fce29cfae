/*
 * Runs a particle system on the CPU. Each frame onUpdate passes the game time to simulate, which
 * moves the live particles, removes the old ones and then spawns new ones at the set rate; burst
 * spawns directly. All of this works on run_, and both routes seed the generator first, so the
 * same seed, settings and steps give the same particles.
 */
#include "platform/render/ParticleEmitter.h"

#include "platform/core/Bindings.h"
#include "platform/core/GameObject.h"
#include "platform/core/GameTime.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr float kPrewarmStep = 1.0f / 30.0f;
constexpr int kHardCap = 100000;

float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace

void ParticleEmitter::bind(core::Bindings& b) {
    b.add("Play", &ParticleEmitter::Play);
    b.add("Stop", &ParticleEmitter::Stop);
}

void ParticleEmitter::ensureSeeded() {
    if (run_.seeded) return;
    // Set before the warm-up, because simulate calls back into this function and would otherwise
    // recurse without end.
    run_.seeded = true;
    run_.random.seed(seed);
    const float warm = finiteOr(prewarmSeconds, 0.0f);
    // Small fixed steps, the last one shortened: 0.05 s runs as 1/30 s and then about 0.0167 s.
    for (float t = 0.0f; t < warm; t += kPrewarmStep) simulate(std::min(kPrewarmStep, warm - t));
}

void ParticleEmitter::onUpdate() { simulate(static_cast<float>(time().delta())); }

void ParticleEmitter::simulate(float seconds) {
    ensureSeeded();
    if (!std::isfinite(seconds) || seconds <= 0.0f) return;
    const glm::vec3 g =
        (std::isfinite(gravity.x) && std::isfinite(gravity.y) && std::isfinite(gravity.z)) ? gravity : glm::vec3(0.0f);
    for (Particle& p : run_.particles) {
        p.age += seconds;
        p.velocity += g * seconds;
        p.position += p.velocity * seconds;
    }
    // Done before emitting, so the dead make room under the cap.
    std::erase_if(run_.particles, [](const Particle& p) { return p.age >= p.lifetime; });

    if (!emitting) {
        // Dropping the fraction means no leftover birth when emission starts again; live particles
        // still move and age.
        run_.pending = 0.0;
        return;
    }
    const float perSecond = std::max(0.0f, finiteOr(rate, 0.0f));
    // Carries fractions between steps. At 10 per second and 0.016 s steps, 0.16 is added each
    // time, and the seventh step reaches 1.12: one birth, 0.12 left.
    run_.pending += static_cast<double>(perSecond) * seconds;
    const int cap = std::clamp(maxParticles, 0, kHardCap);
    while (run_.pending >= 1.0) {
        run_.pending -= 1.0;
        // Births over the cap are used up, not saved, so no surge follows when room appears.
        if (static_cast<int>(run_.particles.size()) >= cap) continue;
        spawn();
        // A particle born part-way through the step has already lived the rest of it.
        Particle& born = run_.particles.back();
        // What is left of pending, divided by the rate, is the time since the birth: 0.12 / 10 =
        // 0.012 s.
        const float head = static_cast<float>(run_.pending / std::max(1e-9, static_cast<double>(perSecond)));
        born.age = std::min(head, seconds);
        born.velocity += g * born.age;
        born.position += born.velocity * born.age;
    }
}

void ParticleEmitter::burst(int count) {
    ensureSeeded();
    const int cap = std::clamp(maxParticles, 0, kHardCap);
    for (int i = 0; i < count && static_cast<int>(run_.particles.size()) < cap; ++i) spawn();
}

void ParticleEmitter::clear() {
    run_.particles.clear();
    run_.pending = 0.0;
}

void ParticleEmitter::spawn() {
    const core::Transform& t = gameObject().transform();
    // The absolute value keeps each range's lower end below its upper one for negative sizes.
    const glm::vec3 half = glm::abs(boxSize) * 0.5f;
    const glm::vec3 local{run_.random.range(-half.x, half.x), run_.random.range(-half.y, half.y),
                          run_.random.range(-half.z, half.z)};
    Particle p;
    p.position = t.transformPoint(local);
    glm::vec3 dir = t.rotation() * direction;
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec3(0.0f, 1.0f, 0.0f);
    // A random offset inside a ball of radius `spread` tilts the direction into a cone.
    glm::vec3 jitter{0.0f};
    const float s = std::max(0.0f, finiteOr(spread, 0.0f));
    if (s > 0.0f) {
        // Draws from a cube until a point falls inside the unit ball, which keeps the offsets even
        // in all directions.
        do {
            jitter = {run_.random.range(-1.0f, 1.0f), run_.random.range(-1.0f, 1.0f), run_.random.range(-1.0f, 1.0f)};
        } while (glm::dot(jitter, jitter) > 1.0f);
        jitter *= s;
    }
    glm::vec3 v = dir + jitter;
    // A wide spread can cancel the direction; then the untilted one is used.
    v = glm::length(v) > 1e-6f ? glm::normalize(v) : dir;
    p.velocity = v * finiteOr(startSpeed, 0.0f);
    p.color = startColor;
    // Kept above zero because ParticleRenderer divides by it.
    p.lifetime = std::max(1e-3f, finiteOr(lifetime, 1.0f));
    run_.particles.push_back(p);
}

}  // namespace render
