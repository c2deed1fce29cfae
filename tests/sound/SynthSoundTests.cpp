// The car's sounds played through a real mixer on the null device and measured in its mix.
#include "tests/sound/MixTap.h"
#include "tests/support/EngineFixture.h"

#include "platform/audio/SynthSource.h"
#include "sound/CueDesign.h"
#include "sound/CueSynth.h"
#include "sound/DriveState.h"
#include "sound/EngineNote.h"
#include "sound/EngineSynth.h"
#include "sound/RumbleSynth.h"
#include "sound/SquealSynth.h"
#include "sound/TyreModel.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class SynthSoundTest : public testing_support::EngineFixture {
protected:
    // The engine comes from the base class, so it is built before the tap and destroyed after it,
    // as the tap's destructor needs.
    MixTap tap{engine};

    // Plays a synth on a new object with spatial sound off, so that no distance enters into the
    // measured level. The source shares the synth, and a test that keeps its own pointer can
    // change level or pitch while it plays.
    audio::SynthSource& play(std::shared_ptr<audio::Synth> synth) {
        auto& source = make("Speaker").addComponent<audio::SynthSource>();
        source.spatial = false;
        source.setSynth(std::move(synth));
        source.play();
        return source;
    }
};

// The spectrum's peak sits on the firing frequency the model gives (its strongest partial),
// and a faster car peaks higher.
TEST_F(SynthSoundTest, EngineNotePeaksOnTheFiringFrequencyOfTheModel) {
    auto synth = std::make_shared<EngineSynth>();
    play(synth);
    float lastPeak = 0.0f;
    // Full throttle in first, second and fourth gear.
    for (float kmh : {30.0f, 60.0f, 140.0f}) {
        SCOPED_TRACE(testing::Message() << kmh << " km/h");
        EngineNote note;
        // 180 steps are three seconds of driving, enough for gear, revs and load to settle before
        // the synth gets them.
        for (int i = 0; i < 180; ++i) note.step(kmh, 1.0f, 0.0f, 1.0 / 60.0);
        synth->setFiringHz(note.firingHz());
        synth->setLoad(note.load());
        // 45 frames give about 36000 samples. The peak is taken from the last 16384, so the
        // synth's glide to the new pitch lies before the measured part.
        stepFrames(45);
        const float peak = tap.peakHz();
        const float binHz = MixTap::kRate / 16384.0f;
        // The tolerance is 1.5 bins, about 4.4 Hz. At 30 km/h the revs are 4200, which fires at
        // 140 Hz; 60 and 140 km/h give about 172 and 201 Hz, so each peak is well over 10 Hz above
        // the last.
        EXPECT_NEAR(peak, note.firingHz(), 1.5f * binHz) << note.rpm() << " rpm";
        EXPECT_GT(peak, lastPeak + 10.0f);
        lastPeak = peak;
    }
}

TEST_F(SynthSoundTest, EngineStaysWellUnderMusicAndDropsOffTheGas) {
    auto synth = std::make_shared<EngineSynth>();
    synth->setFiringHz(150.0f);
    play(synth);
    float full = 0.0f;
    // Full load has to come first, because its level is the measure for the level off the gas:
    // with 0.06 at full load, the second must lie between 0.006 and 0.03.
    for (float load : {1.0f, 0.0f}) {
        synth->setLoad(load);
        stepFrames(30);
        tap.rms();  // the glide
        stepFrames(60);
        const float level = tap.rms();
        if (load == 1.0f) {
            full = level;
            EXPECT_GT(level, 0.05f);
            EXPECT_LT(level, 0.08f) << "music's RMS is some 0.2 to 0.3";
        } else {
            EXPECT_GT(level, 0.1f * full) << "still heard at idle";
            EXPECT_LT(level, 0.5f * full) << "quieter off the gas";
        }
    }
}

// A drift at a table of slips, and the same slide without the drift counter's conditions.
TEST_F(SynthSoundTest, SquealRisesWithSlipAndIsSilentWithoutADrift) {
    auto synth = std::make_shared<SquealSynth>();
    play(synth);
    DriveState s;
    s.steering = 0.5f;
    s.throttle = 1.0f;
    s.speedKmh = 60.0f;
    s.grounded = true;
    float last = 0.004f;  // a drift with no slip is still heard, softly
    for (float slip : {0.0f, 4.0f, 10.0f, 18.0f, 27.0f, 40.0f}) {
        s.slipDegrees = slip;
        synth->setLevel(TyreModel::squealLevel(s));
        synth->setPitchHz(TyreModel::squealHz(s));
        stepFrames(20);
        tap.rms();
        stepFrames(40);
        const float level = tap.rms();
        // Each slip must sound at least a tenth louder than the one before, so the first, with no
        // slip at all, has to exceed 0.0044.
        EXPECT_GT(level, last * 1.1f) << slip << " degrees";
        last = level;
    }
    EXPECT_GT(last, 0.04f);
    EXPECT_LT(last, 0.08f);

    s.slipDegrees = 40.0f;
    // Each copy breaks one condition of a drift and keeps the large slip: no throttle, steering at
    // full lock, too slow, and off the ground.
    DriveState off[] = {s, s, s, s};
    off[0].throttle = 0.0f;
    off[1].steering = 1.0f;
    off[2].speedKmh = 15.0f;
    off[3].grounded = false;
    for (const DriveState& o : off) {
        synth->setLevel(TyreModel::squealLevel(o));
        stepFrames(20);
        tap.rms();
        stepFrames(40);
        EXPECT_LT(tap.rms(), 1e-4f) << "throttle " << o.throttle << " steer " << o.steering << " at " << o.speedKmh;
        // The squeal is turned up again between the cases, so that each one has to fall to silence
        // and cannot pass just because the case before it was silent.
        synth->setLevel(1.0f);
        stepFrames(10);
    }
}

// Off the road: low noise whose level is the model's share of wheels off road times speed.
TEST_F(SynthSoundTest, RumbleStaysLowAndFollowsTheWheelsOffRoad) {
    auto synth = std::make_shared<RumbleSynth>();
    play(synth);
    DriveState s;
    s.grounded = true;
    s.speedKmh = 80.0f;
    // With no wheel off the road the level is checked against silence, not against this value.
    // That near-zero level then becomes the base for two wheels, and two wheels the base for four,
    // where the model's level doubles and so clears the factor of 1.5.
    float last = -1.0f;
    for (int offRoad = 0; offRoad <= 4; offRoad += 2) {
        SCOPED_TRACE(testing::Message() << offRoad << " wheels off road");
        s.wheelsOffRoad = offRoad;
        synth->setLevel(TyreModel::rumbleLevel(s));
        stepFrames(30);
        tap.rms();
        stepFrames(60);
        const float level = tap.rms();
        if (offRoad == 0) {
            EXPECT_LT(level, 1e-4f);
        } else {
            EXPECT_GT(level, 1.5f * last);
            // The RMS has just emptied the tap, so the spectrum needs new sound: 30 frames are
            // about 24000 samples, more than the 16384 it takes.
            stepFrames(30);
            const float peak = tap.peakHz();
            EXPECT_GE(peak, 30.0f);
            EXPECT_LE(peak, 160.0f);
        }
        last = level;
    }
    EXPECT_GT(last, 0.03f);
    EXPECT_LT(last, 0.08f);
}

TEST_F(SynthSoundTest, EveryCueEndsAfterItsLength) {
    for (Cue cue : {Cue::Flag, Cue::Checkpoint, Cue::Health, Cue::Finish, Cue::Failure}) {
        SCOPED_TRACE(static_cast<int>(cue));
        const CueDesign design = CueDesign::of(cue);
        ASSERT_GT(design.seconds(), 0.1f);
        ASSERT_LT(design.seconds(), 1.5f);
        audio::SynthSource& source = play(std::make_shared<CueSynth>(design));
        // Three frames short of the end: a cue of 0.5 s lasts 30 frames and is checked after 27.
        // The six frames that follow then put the next check three frames past the end.
        const auto before = static_cast<std::uint64_t>(design.seconds() * 60.0f) - 3;
        stepFrames(before);
        EXPECT_TRUE(source.isPlaying());
        EXPECT_GT(tap.rms(), 0.01f);
        stepFrames(6);
        EXPECT_FALSE(source.isPlaying());
        stepFrames(2);
        // This read throws away the cue's tail, so the five frames after it must be exactly zero.
        tap.rms();
        stepFrames(5);
        EXPECT_EQ(tap.rms(), 0.0f) << "nothing after the end";
        // The finished source goes before the next cue starts, so each cue is measured alone.
        engine.destroy(source.gameObject());
    }
}

TEST_F(SynthSoundTest, ThudIsSilentUnderFiveKmhAndLouderAtHigherImpact) {
    float last = 0.0f;
    for (float kmh : {0.0f, 4.9f, 8.0f, 25.0f, 60.0f}) {
        SCOPED_TRACE(testing::Message() << kmh << " km/h");
        audio::SynthSource& source = play(std::make_shared<CueSynth>(CueDesign::thud(kmh)));
        // Half a second holds the whole thud, which must have ended by then. As all are averaged
        // over the same 30 frames, their levels can be compared.
        stepFrames(30);
        const float level = tap.rms();
        EXPECT_FALSE(source.isPlaying());
        if (kmh < CueDesign::kThudMinKmh) {
            EXPECT_EQ(level, 0.0f);
        } else {
            // The silent speeds leave the last level at zero, so 8 km/h only has to be heard at
            // all, while 25 and 60 km/h must each be 1.3 times louder than the speed before.
            EXPECT_GT(level, last * 1.3f);
        }
        last = level;
        engine.destroy(source.gameObject());
    }
}

}  // namespace
