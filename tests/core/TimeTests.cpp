/*
 * Checks game time and what depends on it: scaled time, fixed steps, and operations scheduled by
 * name. Scripts schedule calls with invoke(), the fixture steps real time in frames, and the scale
 * decides how much game time each frame adds. The results are read from the recorders' journals
 * with the lifecycle entries filtered out. Delays count in game time, so a slowed clock postpones
 * a call without losing the part that has already passed.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/GameTime.h"

namespace {

using Journal = std::vector<std::string>;

class Time : public testing_support::EngineFixture {
protected:
    Recorder& recorder(const char* name = "O") {
        Recorder& r = make(name).addComponent<Recorder>();
        r.recordSteps = false;
        return r;
    }
};

TEST_F(Time, PausedScaleSlowsAScheduledCallTenThousandTimes) {
    Recorder& r = recorder();
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    r.invoke("ping", 4.0);

    // 39000 s at a scale of one ten-thousandth give 3.9 s of game time, and the next 1100 s bring
    // it to 4.01.
    stepSeconds(39000.0);
    EXPECT_TRUE(Recorder::callsIn(*r.journal).empty()) << "3.9 s of game time have passed, not 4";
    stepSeconds(1100.0);
    EXPECT_EQ(Recorder::callsIn(*r.journal), (Journal{"r:ping"})) << "4.01 s of game time have passed";
}

TEST_F(Time, CallRunsWhenTheRemainingGameTimeHasPassedAfterUnpausing) {
    Recorder& r = recorder();
    r.invoke("ping", 4.0);
    stepSeconds(1.0);  // 1 s of the 4 spent at full speed
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepSeconds(10000.0);  // another 1 s of game time
    engine.time().setTimeScale(1.0);
    // Game time so far is 1 + 1 + 1.95 = 3.95 s. The final 0.1 s takes it to 4.05, past the due
    // time.
    stepSeconds(1.95);
    EXPECT_TRUE(Recorder::callsIn(*r.journal).empty()) << "0.05 s of game time still to go";
    stepSeconds(0.1);
    EXPECT_EQ(Recorder::callsIn(*r.journal), (Journal{"r:ping"}));
}

TEST_F(Time, GameTimeIsRealTimeTimesScaleAndTheScaleIsNeverZero) {
    engine.time().setTimeScale(0.5);
    stepSeconds(2.0);
    EXPECT_NEAR(engine.time().time(), 1.0, 1e-9);
    EXPECT_NEAR(engine.time().realTime(), 2.0, 1e-9);
    // The fixture's frames last 1/60 s of real time, and delta is the scaled length of one of
    // them.
    EXPECT_NEAR(engine.time().delta(), 0.5 / 60.0, 1e-12);

    // NaN is listed because it fails every ordered comparison, so a plain check for "zero or less"
    // would let it through.
    for (double bad : {0.0, -1.0, std::nan("")}) {
        engine.time().setTimeScale(bad);
        EXPECT_EQ(engine.time().timeScale(), core::GameTime::kPausedScale) << bad;
    }
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "time scale"));
}

TEST_F(Time, FixedStepsFollowGameTimeWithACapPerFrame) {
    Recorder& r = recorder();
    r.recordSteps = true;
    r.recordFixed = true;
    auto fixedCount = [&] { return std::count(r.journal->begin(), r.journal->end(), "r:fixed"); };
    stepSeconds(1.0);
    // The margin of one step allows for rounding at the end of the second.
    EXPECT_NEAR(static_cast<double>(fixedCount()), 50.0, 1.0) << "0.02 s steps over 1 s of game time";

    r.journal->clear();
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepSeconds(100.0);  // 0.01 s of game time: at most the step already half-filled
    EXPECT_LE(fixedCount(), 1);

    // One long frame (a stall) runs at most the cap, and the backlog is dropped.
    engine.time().setTimeScale(1.0);
    r.journal->clear();
    // Five seconds would be due 250 steps of 0.02 s. Only the cap may run, and less than one step
    // may be left over, or the following frames would keep catching up.
    engine.frame(5.0);
    EXPECT_EQ(fixedCount(), core::GameTime::kDefaultMaxFixedSteps);
    EXPECT_LT(engine.time().fixedAccumulator(), engine.time().fixedDelta());
}

TEST_F(Time, ScheduledCallsRunInDueOrderAndOnlyOnce) {
    Recorder& a = recorder("A");
    Recorder& b = recorder("B");
    // Sharing one journal makes the order between the two scripts visible, and the labels tell
    // them apart.
    b.journal = a.journal;
    a.label = "a";
    b.label = "b";
    // Scheduled first but due last, so the expected order can only come from the due times.
    a.invoke("ping", 0.5);
    b.invoke("ping", 0.2);
    a.invoke("count", 0.2);  // needs an argument: logged, never run
    a.invoke("nosuch", 0.1);
    stepSeconds(1.0);
    EXPECT_EQ(Recorder::callsIn(*a.journal), (Journal{"b:ping", "a:ping"}));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "Recorder.nosuch is not a bound operation"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "Recorder.count takes an integer"));
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

class Chainer : public core::ScriptOf<Chainer> {
public:
    static constexpr std::string_view kClassName = "Chainer";
    static void bind(core::Bindings& b) { b.add("tick", &Chainer::tick); }
    std::vector<std::uint64_t> frames;
    // Notes the frame it runs in and schedules itself again with no delay until it has run three
    // times.
    void tick() {
        frames.push_back(engine().time().frameCount());
        if (frames.size() < 3) invoke("tick", 0.0);
    }
};

TEST_F(Time, ACallScheduledDuringThePassWaitsForTheNextPass) {
    Chainer& c = make("C").addComponent<Chainer>();
    c.invoke("tick", 0.0);
    // Two frames more than the three runs need, so an extra run would show in the count.
    stepFrames(5);
    ASSERT_EQ(c.frames.size(), 3u);
    // A repeat handled within the same pass would have noted the same frame number twice.
    EXPECT_EQ(c.frames[1], c.frames[0] + 1);
    EXPECT_EQ(c.frames[2], c.frames[1] + 1);
}

TEST_F(Time, DestroyingTheScriptEndsItsCallsAndCancelStopsThem) {
    Recorder& a = recorder("A");
    Recorder& b = recorder("B");
    a.invoke("ping", 0.1);
    b.invoke("ping", 0.1);
    b.invoke("say", 0.1);
    // Cancelling goes by operation name, so the call to say stays scheduled.
    b.cancelInvoke("ping");
    EXPECT_FALSE(b.isInvoking("ping"));
    // A call whose argument does not fit is still accepted here and refused only when it falls
    // due.
    EXPECT_TRUE(b.isInvoking("say"));
    // Keeps the journal readable after its script has been destroyed.
    auto journalOfA = a.journal;
    engine.destroy(a.gameObject());
    stepSeconds(0.5);
    EXPECT_TRUE(Recorder::callsIn(*journalOfA).empty());
    EXPECT_TRUE(Recorder::callsIn(*b.journal).empty()) << "say takes a string; the call is refused";
    EXPECT_EQ(engine.scheduler().size(), 0u);
}

}  // namespace
