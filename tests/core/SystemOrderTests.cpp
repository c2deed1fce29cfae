/*
 * Checks the order in which an engine calls its systems, and that misuse during a frame ends the
 * process with a message. Recording systems write each hook call into one shared journal, which
 * shows both the order of the systems and that the input hooks come before the render hooks. The
 * two misbehaving systems call back into the engine from a hook, and they run inside death tests
 * because the expected result is a stopped process.
 */
#include "platform/core/Engine.h"
#include "platform/core/EngineSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Journal = std::vector<std::string>;

class Recording : public core::EngineSystem {
public:
    // The journal is kept by reference and has to outlive the system.
    Recording(std::string name, core::SystemPhase phase, Journal& journal)
        : name_(std::move(name)), phase_(phase), journal_(journal) {}
    core::SystemPhase phase() const override { return phase_; }
    void input(core::Engine&) override { journal_.push_back("input " + name_); }
    void render(core::Engine&) override { journal_.push_back("render " + name_); }

private:
    std::string name_;
    core::SystemPhase phase_;
    Journal& journal_;
};

// Adds a system from inside a frame, the mistake the engine stops on.
class AddsDuringFrame : public core::EngineSystem {
public:
    // The system to add is handed in from outside, so that the call made during the frame is the
    // only thing that goes wrong.
    explicit AddsDuringFrame(core::EngineSystem& other) : other_(other) {}
    core::SystemPhase phase() const override { return core::SystemPhase::Ui; }
    void input(core::Engine& engine) override { engine.addSystem(other_); }

private:
    core::EngineSystem& other_;
};

class EntersFrameAgain : public core::EngineSystem {
public:
    core::SystemPhase phase() const override { return core::SystemPhase::Render; }
    // The outer frame is still running its systems when this hook is called, so the second call is
    // nested in the first.
    void render(core::Engine& engine) override { engine.frame(0.01); }
};

TEST(SystemOrder, SystemsRunByPhaseThenOrderWhateverOrderTheyWereAddedIn) {
    core::Engine engine;
    Journal journal;
    Recording stats("stats", core::SystemPhase::Stats, journal);
    Recording mixer("mixer", core::SystemPhase::Audio, journal);
    Recording events("events", core::SystemPhase::Events, journal);
    Recording ui("ui", core::SystemPhase::Ui, journal);
    Recording lateUi("lateUi", core::SystemPhase::Ui, journal);
    Recording firstRender("firstRender", core::SystemPhase::Render, journal);
    Recording secondRender("secondRender", core::SystemPhase::Render, journal);
    engine.addSystem(stats);
    // Added before ui but given a higher order, so it has to run after it within the same phase.
    engine.addSystem(lateUi, 1);
    engine.addSystem(secondRender);
    engine.addSystem(mixer);
    engine.addSystem(ui);
    engine.addSystem(events);
    // The negative order puts it ahead of secondRender, which was added earlier with the default.
    engine.addSystem(firstRender, -1);
    engine.addSystem(ui);  // a second add changes nothing
    engine.frame(0.01);
    // With seven systems, the first seven entries must all be input calls, so no render hook runs
    // until every input hook is done.
    const Journal inputs(journal.begin(), journal.begin() + 7);
    EXPECT_EQ(inputs, (Journal{"input events", "input ui", "input lateUi", "input mixer", "input firstRender",
                               "input secondRender", "input stats"}));
    // Seven systems with two hooks each. The repeated add of ui would have made it 16.
    EXPECT_EQ(journal.size(), 14u) << "each system once per hook";

    engine.removeSystem(ui);
    engine.removeSystem(stats);
    journal.clear();
    engine.frame(0.01);
    EXPECT_EQ(journal.front(), "input events");
    EXPECT_EQ(journal.back(), "render secondRender");
    // Five systems remain, with two hooks each. Stats used to come last, so the final entry now
    // belongs to secondRender.
    EXPECT_EQ(journal.size(), 10u);
}

TEST(SystemOrderDeath, AddingASystemDuringAFrameStopsWithAMessage) {
#if GTEST_HAS_DEATH_TEST
    // In this style the child process runs the test program again from the start instead of only
    // forking, which is the sturdier choice when threads may exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The block runs in the child, so the engine and its systems are built inside it. The text is
    // matched against what the child writes to its error stream.
    EXPECT_DEATH(
        {
            core::Engine engine;
            Journal journal;
            Recording late("late", core::SystemPhase::Stats, journal);
            AddsDuringFrame adder(late);
            engine.addSystem(adder);
            engine.frame(0.01);
        },
        "a system was added during a frame");
#else
    GTEST_SKIP() << "death tests need fork, which this platform lacks";
#endif
}

TEST(SystemOrderDeath, CallingFrameFromInsideAFrameStopsWithAMessage) {
#if GTEST_HAS_DEATH_TEST
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Here too everything is created within the block, because the parent process only sees how
    // the child ended and what it printed.
    EXPECT_DEATH(
        {
            core::Engine engine;
            EntersFrameAgain again;
            engine.addSystem(again);
            engine.frame(0.01);
        },
        "Engine::frame was called from inside a frame");
#else
    GTEST_SKIP() << "death tests need fork, which this platform lacks";
#endif
}

}  // namespace
