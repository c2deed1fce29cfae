/*
 * Runs one task from start that picks a colour, sleeps and repeats until it finds isRunning off.
 */
#include "visual/ParticlesRandomColor.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Wait.h"

void ParticlesRandomColor::onStart() { startTask(cycle()); }

core::Task ParticlesRandomColor::cycle() {
    while (isRunning) {
        if (gameObject().getComponent<render::ParticleEmitter>()) {
            core::Random& random = core::Random::shared();
            const float r = static_cast<float>(random.range(0, 255));
            const float g = static_cast<float>(random.range(0, 255));
            const float b = static_cast<float>(random.range(0, 255));
            if (render::ParticleEmitter* emitter = ps.get()) emitter->startColor = glm::vec4(r, g, b, alpha) / 255.0f;
        }
        // The flag is read again only after this sleep, so switching it off and back on in between
        // does not end the cycle.
        co_await core::Wait::seconds(sleepTime);
    }
}
