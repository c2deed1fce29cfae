/*
 * Covers the engine's supporting services: jobs handed to the main thread, operations called by
 * name, random numbers, and objects that are provided or made as fallbacks per type. The job and
 * binding tests use the fixture's engine and log. The service tests build two bare engines side by
 * side, because the point is that neither sees what belongs to the other.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Random.h"

#include <stdexcept>
#include <thread>

namespace {

using Journal = std::vector<std::string>;
using CoreServices = testing_support::EngineFixture;

TEST_F(CoreServices, JobsPostedFromOtherThreadsRunOnTheMainThreadAtTheNextFrame) {
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    std::vector<std::thread::id> ranOn;
    std::vector<std::thread> workers;
    for (int w = 0; w < 4; ++w) {
        workers.emplace_back([&, w] {
            for (int i = 0; i < 250; ++i)
                engine.mainThread().post([&order, &ranOn, w, i] {
                    // Packs worker and job number into one value: job 17 of worker 2 becomes 2017,
                    // which 2017 / 1000 and 2017 % 1000 take apart again. With 250 jobs per worker
                    // the parts cannot overlap. The vectors need no lock because the jobs run on
                    // the main thread only.
                    order.push_back(w * 1000 + i);
                    ranOn.push_back(std::this_thread::get_id());
                });
        });
    }
    // All workers are joined before the frame, so the full 4 * 250 jobs are queued when it starts.
    for (auto& t : workers) t.join();
    engine.mainThread().post([] { throw std::runtime_error("bad result"); });
    EXPECT_TRUE(order.empty()) << "nothing runs before the frame";
    stepFrames(1);
    ASSERT_EQ(order.size(), 1000u);
    for (std::thread::id id : ranOn) EXPECT_EQ(id, mainThread);
    // Each thread's jobs keep their order.
    std::vector<int> last(4, -1);
    // Only the order within one worker is checked, since the threads may interleave freely.
    // Starting at -1 lets job 0 pass the strict comparison.
    for (int v : order) {
        EXPECT_GT(v % 1000, last[v / 1000]);
        last[v / 1000] = v % 1000;
    }
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "bad result"));
    EXPECT_EQ(engine.mainThread().pending(), 0u);
}

TEST_F(CoreServices, BindingsCallOperationsByNameWithTheirArgument) {
    Recorder& r = make("Player").addComponent<Recorder>();
    r.recordSteps = false;
    const core::Bindings& b = engine.bindings();
    EXPECT_TRUE(b.isRegistered("Recorder")) << "registered when the first script was added";
    // Has to be an ASSERT, as the next line dereferences the result.
    ASSERT_NE(b.find("Recorder.count"), nullptr);
    EXPECT_EQ(b.find("Recorder.count")->kind, core::ArgKind::Int);

    struct Case {
        const char* op;
        core::BindArg arg;
        bool runs;
    };
    // The refused cases are a missing argument, an argument of the wrong type, an argument where
    // none is taken and an unknown name.
    const Case cases[] = {
        {"ping", {}, true}, {"count", 7, true}, {"say", std::string("hi"), true}, {"count", {}, false},
        {"say", 3, false},  {"ping", 1, false}, {"missing", {}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(b.invoke(r, c.op, c.arg), c.runs) << c.op;
    // Only the three accepted calls appear. There is no start entry because no frame has been
    // stepped.
    EXPECT_EQ(*r.journal, (Journal{"r:create", "r:ping", "r:count 7", "r:say hi"}));
    // One error for each of the four refused calls.
    EXPECT_EQ(log.count(core::LogLevel::Error), 4);
}

TEST(RandomTest, SeededRunsRepeatAndRangesHoldTheirBounds) {
    core::Random a(42);
    core::Random b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.range(0, 1000), b.range(0, 1000));
    core::Random r(7);
    for (int i = 0; i < 2000; ++i) {
        const int v = r.range(3, 6);
        EXPECT_GE(v, 3);
        // The integer range leaves out its upper bound, while the float range below may reach it.
        EXPECT_LT(v, 6);
        const float f = r.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
    // An empty or reversed range gives back its first argument.
    EXPECT_EQ(r.range(5, 5), 5);
    EXPECT_EQ(r.range(5, 2), 5);
    r.seed(9);
    // With about a billion possible values, a match after reseeding is very unlikely to be chance.
    const int first = r.range(0, 1 << 30);
    r.seed(9);
    EXPECT_EQ(r.range(0, 1 << 30), first);
}

// A constructor rather than an aggregate: libc++ 13 cannot make an aggregate from parentheses.
struct Clock {
    // The default lets a fallback be made without arguments, and then ticks is 0.
    Clock(int start = 0) : ticks(start) {}
    int ticks;
};
struct Radio {
    int channel = 0;
};

TEST(EngineServices, EachEngineSeesOnlyWhatWasProvidedToIt) {
    core::Engine a;
    core::Engine b;
    Clock clockA{1}, clockB{2}, replacement{3};
    Radio radio{7};
    EXPECT_EQ(a.service<Clock>(), nullptr) << "nothing before it is provided";
    a.provide<Clock>(clockA);
    b.provide<Clock>(clockB);
    a.provide<Radio>(radio);
    EXPECT_EQ(a.service<Clock>(), &clockA);
    EXPECT_EQ(b.service<Clock>(), &clockB);
    EXPECT_EQ(b.service<Radio>(), nullptr) << "a service of one engine is not another's";
    EXPECT_EQ(a.service<Radio>(), &radio);

    a.provide<Clock>(replacement);
    EXPECT_EQ(a.service<Clock>(), &replacement) << "providing again replaces";
    // Withdrawing names the object as well as the type, and has no effect unless that object is
    // the current provider.
    a.withdraw<Clock>(clockA);
    EXPECT_EQ(a.service<Clock>(), &replacement) << "a replaced provider cannot withdraw its successor";
    a.withdraw<Clock>(replacement);
    EXPECT_EQ(a.service<Clock>(), nullptr);
    EXPECT_EQ(a.service<Radio>(), &radio) << "withdrawing one type leaves the others";
    EXPECT_EQ(b.service<Clock>(), &clockB);
}

TEST(EngineServices, EachEngineKeepsOneFallbackOfItsOwnPerType) {
    core::Engine a;
    core::Engine b;
    Clock& first = a.fallback<Clock>(5);
    EXPECT_EQ(first.ticks, 5);
    // Changing the object through the reference marks it, so a later call that returned a fresh
    // one would show 5 or 9 instead of 6.
    first.ticks = 6;
    EXPECT_EQ(&a.fallback<Clock>(9), &first) << "made once; later arguments are not used";
    EXPECT_EQ(a.fallback<Clock>().ticks, 6);
    EXPECT_NE(&b.fallback<Clock>(), &first) << "another engine makes its own";
    EXPECT_EQ(b.fallback<Clock>().ticks, 0);
    EXPECT_EQ(a.fallback<Radio>().channel, 0);
    EXPECT_EQ(a.service<Clock>(), nullptr) << "a fallback is not a provided service";
}

}  // namespace
