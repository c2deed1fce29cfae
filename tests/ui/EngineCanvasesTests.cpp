// Each engine keeps its own canvases: two engines built side by side on two threads each see
// only theirs, clones join, and destroyed ones leave.
#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace {

struct Seen {
    std::vector<ui::Canvas*> made;
    std::vector<ui::Canvas*> listed;
    std::size_t afterClone = 0;
    std::size_t afterDestroy = 0;
};

// Builds `count` canvases in a new engine, clones one and destroys two, noting the list.
Seen buildAndWatch(int count) {
    Seen seen;
    core::Engine engine;
    for (int i = 0; i < count; ++i) seen.made.push_back(&engine.createObject("Canvas").addComponent<ui::Canvas>());
    seen.listed = ui::Canvas::List::of(engine).members();
    engine.clone(seen.made.front()->gameObject());
    seen.afterClone = ui::Canvas::List::of(engine).members().size();
    engine.destroy(seen.made[0]->gameObject());
    engine.destroy(seen.made[1]->gameObject());
    engine.processDestroyQueue();
    seen.afterDestroy = ui::Canvas::List::of(engine).members().size();
    return seen;
}

TEST(EngineCanvases, TwoEnginesOnTwoThreadsEachListOnlyTheirOwn) {
    Seen a;
    Seen b;
    std::thread first([&] { a = buildAndWatch(40); });
    std::thread second([&] { b = buildAndWatch(25); });
    first.join();
    second.join();
    for (const auto& [seen, count] : {std::pair{&a, 40u}, std::pair{&b, 25u}}) {
        EXPECT_EQ(seen->listed, seen->made) << "each engine lists its own, in the order they were made";
        EXPECT_EQ(seen->afterClone, count + 1);
        EXPECT_EQ(seen->afterDestroy, count - 1);
    }
}

}  // namespace
