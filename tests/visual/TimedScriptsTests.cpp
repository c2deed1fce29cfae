/*
 * Checks two scripts that act on game time: the random particle colour and the delayed sound. Both
 * fixtures attach the script to an object with the component it drives; tests set its fields
 * before the first step, because onStart reads them. Time moves only through stepped frames of
 * 1/60 s, so delays can be counted in frames.
 */
#include "VisualFixture.h"
#include "tests/support/EngineFixture.h"
#include "visual/ParticlesRandomColor.h"
#include "visual/SoundPlayTime.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Random.h"

#include <cmath>
#include <set>

namespace visual_test {
namespace {

class ParticlesRandomColorTest : public testing_support::EngineFixture {
protected:
    core::GameObject* object = nullptr;
    render::ParticleEmitter* emitter = nullptr;
    ParticlesRandomColor* script = nullptr;

    ParticlesRandomColorTest() {
        // A fixed seed makes the colours repeat from run to run, so the count of distinct ones
        // below cannot fail by chance.
        core::Random::shared().seed(7);
        object = &make("Sparks");
        emitter = &object->addComponent<render::ParticleEmitter>();
        script = &object->addComponent<ParticlesRandomColor>();
        script->ps = *emitter;
    }
};

TEST_F(ParticlesRandomColorTest, NotRunningAtStartNeverChangesTheColour) {
    emitter->startColor = glm::vec4(0.3f);
    stepSeconds(2.0);
    // The task began at start, found the flag off and ended; raising the flag later does not start
    // another.
    script->isRunning = true;
    stepSeconds(2.0);
    EXPECT_EQ(emitter->startColor, glm::vec4(0.3f));
}

TEST_F(ParticlesRandomColorTest, RunningPicksAColourEveryHalfSecondUntilSwitchedOff) {
    script->isRunning = true;
    std::set<std::array<float, 3>> colours;
    glm::vec4 last{-1.0f};
    int changes = 0;
    for (int frame = 0; frame < 180; ++frame) {  // three seconds
        stepFrames(1);
        const glm::vec4 c = emitter->startColor;
        if (c != last) ++changes;
        last = c;
        EXPECT_FLOAT_EQ(c.a, 126.0f / 255.0f);
        for (int k = 0; k < 3; ++k) {
            const float v = c[k] * 255.0f;
            EXPECT_NEAR(v, std::round(v), 1e-3f);
            // The upper bound of the integer range is excluded, so 255 is never drawn.
            EXPECT_LE(std::round(v), 254.0f);
        }
        colours.insert({c.r, c.g, c.b});
    }
    // Three seconds hold six waits of 0.5 s. The first colour counts as a change from the
    // impossible -1, and rounding at the end may let in a seventh.
    EXPECT_GE(changes, 6);
    EXPECT_LE(changes, 7);
    EXPECT_GE(colours.size(), 5u);

    script->isRunning = false;
    // Longer than the 0.5 s sleep, so the task wakes while the flag is off and ends. Raising the
    // flag sooner would let it go on.
    stepSeconds(0.6);
    const glm::vec4 stopped = emitter->startColor;
    script->isRunning = true;
    stepSeconds(2.0);
    EXPECT_EQ(emitter->startColor, stopped);
}

class SoundPlayTimeTest : public VisualFixture {
protected:
    core::GameObject* object = nullptr;
    audio::AudioSource* source = nullptr;
    SoundPlayTime* script = nullptr;
    std::shared_ptr<audio::AudioClip> clip;

    SoundPlayTimeTest() {
        clip = tone(440.0, 3.0);
        object = &make("Horn");
        source = &object->addComponent<audio::AudioSource>();
        script = &object->addComponent<SoundPlayTime>();
        script->sound01 = clip;
        script->waitTime = 0.25f;
    }
};

// The source's time is what has been mixed: a restart on every frame keeps it within one
// frame of the start, a single play lets it run on.
TEST_F(SoundPlayTimeTest, LoopingWithNoIntervalRestartsEveryFrameOnceTheWaitHasPassed) {
    script->loopCheck = true;
    script->loopWaitTime = 0.0f;
    // The small tolerance absorbs rounding in the summed frame times: 15 frames of 1/60 s should
    // reach 0.25 but may fall just short.
    while (script->timer + 1e-4f < script->waitTime) {
        EXPECT_FALSE(source->isPlaying()) << script->timer;
        stepFrames(1);
    }
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), clip);
    for (int i = 0; i < 30; ++i) {
        stepFrames(1);
        EXPECT_TRUE(source->isPlaying()) << i;
        EXPECT_LE(source->time(), 1.5 / 60.0) << i;
    }
    EXPECT_TRUE(object->getComponent<SoundPlayTime>());
}

TEST_F(SoundPlayTimeTest, WithoutLoopingItPlaysOnceAndRemovesItself) {
    stepSeconds(0.2);
    EXPECT_FALSE(source->isPlaying());
    stepSeconds(0.1);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->clip(), clip);
    EXPECT_FALSE(object->getComponent<SoundPlayTime>());
    EXPECT_TRUE(object->getComponent<audio::AudioSource>());
    // The clip lasts three seconds, so it is still playing here and its time shows one unbroken
    // run.
    stepSeconds(1.0);
    EXPECT_GT(source->time(), 0.9);
}

TEST_F(SoundPlayTimeTest, PlayAtStartPlaysAtOnceAndSetsTheSourceFlag) {
    script->playAtStart = true;
    stepFrames(1);
    EXPECT_TRUE(source->playOnAwake);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_FALSE(object->getComponent<SoundPlayTime>());
}

}  // namespace
}  // namespace visual_test
