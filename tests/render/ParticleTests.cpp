/*
 * Checks how a particle emitter spawns, moves, ages and caps its particles, and what one particle
 * looks like when drawn. The first fixture steps the engine by simulated time and compares the
 * live particle list with rate, lifetime and motion worked out by hand, with margins for whole
 * frames. The second draws a single white particle on black in a GL window and measures the lit
 * pixels, so it needs openWindow() before drawOne().
 */
#include "tests/render/GlFixture.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/GameTime.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleEmitter.h"

#include <algorithm>

namespace {

using render::Particle;
using render::ParticleEmitter;

class Particles : public testing_support::EngineFixture {
protected:
    // Gravity is zeroed so that a test which sets none gets straight-line motion. Calling it twice
    // makes two emitters that run side by side.
    ParticleEmitter& emitter(glm::vec3 at = {0, 10, 0}) {
        core::GameObject& o = make("Emitter");
        o.transform().setLocalPosition(at);
        ParticleEmitter& e = o.addComponent<ParticleEmitter>();
        e.gravity = glm::vec3(0.0f);
        return e;
    }
    // Gives 0 when there are no particles, so it says something only together with a check of the
    // count.
    static float maxAge(const ParticleEmitter& e) {
        float m = 0.0f;
        for (const Particle& p : e.particles()) m = std::max(m, p.age);
        return m;
    }
};

TEST_F(Particles, RateTimesTimeAreAliveAndNoneOutlivesItsLifetime) {
    ParticleEmitter& e = emitter();
    e.rate = 50.0f;
    e.lifetime = 10.0f;
    stepSeconds(2.0);
    // 50 a second for 2 s gives 100, and the 10 s lifetime means none has died yet.
    EXPECT_NEAR(static_cast<double>(e.particles().size()), 100.0, 2.0);

    ParticleEmitter& shortLived = emitter();
    shortLived.rate = 100.0f;
    shortLived.lifetime = 0.5f;
    stepSeconds(3.0);
    EXPECT_NEAR(static_cast<double>(shortLived.particles().size()), 50.0, 3.0) << "rate x lifetime in steady state";
    EXPECT_LT(maxAge(shortLived), 0.5f);
    shortLived.Stop();
    // A little over the 0.5 s lifetime, so that even the particle born last has expired.
    stepSeconds(0.55);
    EXPECT_TRUE(shortLived.particles().empty()) << "all gone one lifetime after stopping";
}

TEST_F(Particles, TheyStartInsideTheBoxInTheObjectsOwnSpace) {
    ParticleEmitter& e = emitter({5, 10, -3});
    // Full extents: the half sizes 1, 0 and 3 become 3 along x and 1 along z after the turn, which
    // are the limits checked below.
    e.boxSize = {2, 0, 6};
    // With no speed and no step between burst() and the checks, the positions are the spawn
    // points.
    e.startSpeed = 0.0f;
    // Turned a quarter about y: the box's long side now lies along world x.
    e.gameObject().transform().setLocalEulerAngles({0, 90, 0});
    e.burst(200);
    ASSERT_EQ(e.particles().size(), 200u);
    float spreadX = 0.0f;
    for (const Particle& p : e.particles()) {
        EXPECT_LE(std::abs(p.position.x - 5.0f), 3.0f + 1e-4f);
        EXPECT_NEAR(p.position.y, 10.0f, 1e-4f);
        EXPECT_LE(std::abs(p.position.z + 3.0f), 1.0f + 1e-4f);
        spreadX = std::max(spreadX, std::abs(p.position.x - 5.0f));
    }
    // Without the turn no particle could be more than 1 from the centre in x, so passing 2 shows
    // that the box follows the object's rotation.
    EXPECT_GT(spreadX, 2.0f);
}

TEST_F(Particles, GravityAcceleratesLivingParticlesDownwards) {
    ParticleEmitter& e = emitter();
    e.startSpeed = 0.0f;
    e.lifetime = 5.0f;
    // Only the burst may add particles, so all ten have the same age.
    e.emitting = false;
    e.gravity = {0, -10, 0};
    e.boxSize = glm::vec3(0.0f);
    e.burst(10);
    stepSeconds(1.0);
    ASSERT_EQ(e.particles().size(), 10u);
    for (const Particle& p : e.particles()) {
        // After 1 s at -10 the speed is -10 and the fall 10 x 1 / 2 = 5; the margins allow for
        // stepping in frames.
        EXPECT_NEAR(p.velocity.y, -10.0f, 0.2f);
        EXPECT_NEAR(p.position.y, 10.0f - 5.0f, 0.3f) << "half g t squared";
    }
}

TEST_F(Particles, APausedGameOrAHiddenEmitterFreezesThem) {
    ParticleEmitter& e = emitter();
    e.startSpeed = 3.0f;
    e.lifetime = 5.0f;
    e.rate = 20.0f;
    stepSeconds(1.0);
    // A copy, because the emitter's own list can change with the steps that follow.
    const std::vector<Particle> before = e.particles();
    ASSERT_FALSE(before.empty());

    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepSeconds(10.0);  // 1 ms of game time
    // At 20 a second, 1 ms yields 0.02 of a particle, and at 3 m/s one moves 3 mm, inside the 1 cm
    // limit below.
    ASSERT_EQ(e.particles().size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(e.particles()[i].position, before[i].position), 0.01f);

    // Time runs normally again, so only the inactive object can be what holds the particles still.
    engine.time().setTimeScale(1.0);
    e.gameObject().setActive(false);
    stepSeconds(1.0);
    ASSERT_EQ(e.particles().size(), before.size());
    EXPECT_LT(glm::distance(e.particles()[0].position, before[0].position), 0.01f);
}

TEST_F(Particles, MaxParticlesCapsTheCount) {
    ParticleEmitter& e = emitter();
    e.rate = 1000.0f;
    e.lifetime = 10.0f;
    e.maxParticles = 50;
    stepSeconds(1.0);
    // The rate alone asks for 1000 in that second.
    EXPECT_EQ(e.particles().size(), 50u);
    e.burst(10);
    EXPECT_EQ(e.particles().size(), 50u);
    e.maxParticles = -5;
    stepSeconds(0.1);
    // The 10 s lifetime keeps the 50 alive throughout, so a lower count would mean the cap had
    // removed some.
    EXPECT_EQ(e.particles().size(), 50u) << "a bad cap emits nothing more and drops nothing";
}

TEST_F(Particles, ChangingTheStartColourRecoloursOnlyNewParticles) {
    ParticleEmitter& e = emitter();
    e.rate = 60.0f;
    e.lifetime = 10.0f;
    const glm::vec4 red{1, 0, 0, 1};
    const glm::vec4 blue{0, 0, 1, 1};
    e.startColor = red;
    stepSeconds(1.0);
    // Taken at the switch: with a 10 s lifetime all of these must still be there, and still red,
    // half a second later.
    const std::size_t oldOnes = e.particles().size();
    e.startColor = blue;
    stepSeconds(0.5);
    std::size_t reds = 0;
    std::size_t blues = 0;
    for (const Particle& p : e.particles()) {
        if (p.color == red) {
            ++reds;
            EXPECT_GT(p.age, 0.5f);
        } else if (p.color == blue) {
            ++blues;
            EXPECT_LE(p.age, 0.5f);
        }
    }
    EXPECT_EQ(reds, oldOnes);
    // 60 a second for 0.5 s is 30.
    EXPECT_NEAR(static_cast<double>(blues), 30.0, 2.0);
}

TEST_F(Particles, TheSameSeedRepeatsTheSameParticlesAndPrewarmFillsTheAir) {
    ParticleEmitter& a = emitter();
    ParticleEmitter& b = emitter();
    // Everything is set before the first step, as that step does the prewarming: 25 a second for 4
    // s gives about 100 particles.
    for (ParticleEmitter* e : {&a, &b}) {
        e->seed = 42;
        e->spread = 0.5f;
        e->boxSize = glm::vec3(3.0f);
        e->lifetime = 4.0f;
        e->rate = 25.0f;
        e->prewarmSeconds = 4.0f;
    }
    stepFrames(1);
    ASSERT_NEAR(static_cast<double>(a.particles().size()), 100.0, 3.0) << "a full lifetime at the first step";
    ASSERT_EQ(a.particles().size(), b.particles().size());
    for (std::size_t i = 0; i < a.particles().size(); ++i)
        EXPECT_EQ(a.particles()[i].position, b.particles()[i].position);
}

TEST_F(Particles, AClonedEmitterKeepsItsSettingsButStartsWithoutParticles) {
    ParticleEmitter& original = emitter();
    original.rate = 30.0f;
    original.startColor = {0, 1, 0, 1};
    stepSeconds(1.0);
    ASSERT_FALSE(original.particles().empty());
    core::GameObject& copy = engine.clone(original.gameObject());
    ParticleEmitter& cloned = *copy.getComponent<ParticleEmitter>();
    // Checked before the next step, since the clone emits as soon as time moves on.
    EXPECT_TRUE(cloned.particles().empty());
    EXPECT_EQ(cloned.rate, 30.0f);
    stepSeconds(1.0);
    EXPECT_NEAR(static_cast<double>(cloned.particles().size()), 30.0, 2.0);
    EXPECT_EQ(cloned.particles().front().color, glm::vec4(0, 1, 0, 1));
}

// One particle drawn on black, seen from 5 m: the box around what it lit.
class ParticleShape : public GlFixture {
protected:
    // Measured in pixels; all stay 0 when nothing was lit.
    struct Extent {
        int width = 0;
        int height = 0;
        int lit = 0;
    };

    // Builds a fresh emitter, lets one particle fly to a point straight ahead of the camera and
    // measures its lit box. The velocity must not be zero, because it is divided by its length to
    // get the direction.
    Extent drawOne(ParticleEmitter::Shape shape, glm::vec3 velocity) {
        // The first call in a test makes the camera and later ones reuse it.
        if (!engine.findByPath("Camera")) {
            core::GameObject& eye = make("Camera");
            eye.transform().setLocalRotation(render::Camera::lookRotation({0, 0, 1}));
            auto& camera = eye.addComponent<render::Camera>();
            camera.clear = render::Camera::Clear::SolidColor;
            camera.backgroundColor = {0, 0, 0, 1};
            // At 5 m this shows 2 x 5 x tan(20 degrees) = 3.64 m of height, so a 200 pixel window
            // has about 55 pixels a metre.
            camera.fieldOfView = 40.0f;
        }
        // The last call's particle has to go, or the measured box could span both.
        if (core::GameObject* old = engine.findByPath("Drop")) {
            engine.destroy(*old);
            stepFrames(1);
        }
        core::GameObject& o = make("Drop");
        ParticleEmitter& e = o.addComponent<ParticleEmitter>();
        e.emitting = false;
        e.gravity = glm::vec3(0.0f);
        e.boxSize = glm::vec3(0.0f);
        e.spread = 0.0f;
        e.lifetime = 2.0f;
        e.startSize = 0.05f;
        e.startColor = {1, 1, 1, 1};
        e.shape = shape;
        e.streakSeconds = 0.05f;
        const float speed = glm::length(velocity);
        e.direction = velocity / speed;
        e.startSpeed = speed;
        // Old enough to have faded in, and arriving 5 m ahead of the camera.
        constexpr float kAge = 0.2f;
        // For {0, -20, 0} the start is 4 m up, and 0.2 s of flight brings the particle to (0, 0,
        // 5). Gravity and spread are zero so that nothing bends that path.
        o.transform().setLocalPosition(glm::vec3(0, 0, 5) - velocity * kAge);
        e.burst(1);
        e.simulate(kAge);
        draw();
        Extent x;
        // Starts inverted, so the first lit pixel sets all four edges.
        int left = size.x, right = -1, top = size.y, bottom = -1;
        for (int py = 0; py < size.y; ++py)
            for (int px = 0; px < size.x; ++px)
                if (at(px, py).x > 40) {
                    ++x.lit;
                    left = std::min(left, px);
                    right = std::max(right, px);
                    top = std::min(top, py);
                    bottom = std::max(bottom, py);
                }
        if (x.lit > 0) {
            // Both edge pixels are lit, so a single one gives 1.
            x.width = right - left + 1;
            x.height = bottom - top + 1;
        }
        return x;
    }
};

TEST_F(ParticleShape, AStreakLiesAlongTheMotionAndARoundOneDoesNot) {
    ASSERT_NO_FATAL_FAILURE(openWindow(200, 200));
    // 20 m/s for 0.05 s: a metre long, 5 cm wide.
    const Extent falling = drawOne(ParticleEmitter::Shape::Streak, {0, -20, 0});
    // 1 m by 5 cm is about 55 by 3 pixels.
    EXPECT_GT(falling.height, 6 * falling.width) << falling.width << " x " << falling.height;
    EXPECT_GT(falling.height, 30) << "about 55 pixels a metre";
    EXPECT_LE(falling.width, 4);

    const Extent sideways = drawOne(ParticleEmitter::Shape::Streak, {20, 0, 0});
    EXPECT_GT(sideways.width, 6 * sideways.height) << sideways.width << " x " << sideways.height;

    const Extent round = drawOne(ParticleEmitter::Shape::Round, {0, -20, 0});
    ASSERT_GT(round.lit, 0);
    EXPECT_LE(std::abs(round.width - round.height), 1) << round.width << " x " << round.height;
    // 0.05 m at 55 pixels a metre is about 3 pixels; a streak's length would be far over 8.
    EXPECT_LT(round.height, 8) << "its size, whatever its speed";
}

}  // namespace
