/*
 * Forks a child that repeats one saving operation of the game without end, kills it with SIGKILL
 * at an unplanned moment, then reopens the store in the parent to see whether coins and reward
 * still agree. The child reports each finished round through a pipe, so the parent knows at least
 * one round was saved before it judges the store. Each test supplies the reset, the operation and
 * the check. The kills of one test share a folder, so a child starts from what the one before it
 * left.
 */
#include "game/CarBehavior.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "platform/storage/PrefsStore.h"

#include "ProgramRun.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kKills = 100;
constexpr int kCarPrice = 3000;  // car 1
constexpr int kCoinBase = 100000;
// Has to stay below both the price and the pay-out. With 1000 rounds, coins above the base run
// 0..999 before a purchase and -3000..-2001 after it, so the ranges can't overlap.
constexpr int kRounds = 1000;  // the round number rides in the low digits of the coins
constexpr int kSnowLevel = 3;  // pays 1500

fs::path scratch(const std::string& name) {
    fs::path dir = program_test::scratchBase() / ("save-kill-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Child: the game's own code, round after round: `reset` puts the store back to where the
// step can run again, `step` runs the real script operation. Reports each finished round on fd.
[[noreturn]] void repeatUntilKilled(const fs::path& folder, int fd,
                                    const std::function<void(storage::PrefsStore&, int)>& reset,
                                    const std::function<void(core::Engine&)>& setUp,
                                    const std::function<void(core::Engine&)>& step) {
    core::LogCapture quiet;  // the bare scripts report their missing scene references
    const auto store = storage::PrefsStore::open(folder);
    // Failures leave through _exit so the forked child doesn't run the test program's exit
    // handlers. The parent prints the status: 3 here, 4 for a short pipe write.
    if (!store->writable()) _exit(3);
    core::Engine engine;
    engine.provide<storage::PrefsStore>(*store);
    setUp(engine);
    for (int round = 0;; round = (round + 1) % kRounds) {
        // The reset is a save too, so a kill can land in it. It has to change coins and reward in
        // one setInts call, or 100008 coins beside the previous round's car would fail the check.
        reset(*store, round);
        step(engine);
        quiet.clear();
        if (write(fd, &round, sizeof round) != sizeof round) _exit(4);
    }
}

// Kills the child after a random number of rounds, many times over, and after each kill
// checks the store with `consistent`, which names what it found when it is not.
void killRepeatedly(const fs::path& folder, const std::function<void(int)>& child,
                    const std::function<std::string(storage::PrefsStore&)>& consistent) {
    // The fixed seed repeats the round counts from run to run; where in a round the kill lands
    // still depends on scheduling.
    std::mt19937 random(11);
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_NE(pid, -1);
        if (pid == 0) {
            close(fds[0]);
            child(fds[1]);
        }
        // With the parent's copy of the write end closed, a child that exits early gives end of
        // file, which ends the read loop below.
        close(fds[1]);
        const int wanted = std::uniform_int_distribution<int>(1, 20)(random);
        int seen = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (seen < wanted && std::chrono::steady_clock::now() < deadline) {
            pollfd p{fds[0], POLLIN, 0};
            // The 20 ms limit brings the loop back to its deadline even when the child is silent.
            if (poll(&p, 1, 20) <= 0) continue;
            int round;
            if (read(fds[0], &round, sizeof round) != sizeof round) break;
            ++seen;
        }
        ::kill(pid, SIGKILL);
        int status = 0;
        // Waiting here means the child is gone before the parent opens the same folder.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself, exit status " << WEXITSTATUS(status);
        ASSERT_GT(seen, 0) << "the child finished no round";

        const core::LogCapture capture;
        const auto store = storage::PrefsStore::open(folder);
        ASSERT_EQ(consistent(*store), "");
        ASSERT_EQ(capture.count(core::LogLevel::Error), 0);
    }
}

TEST(SaveKillTest, AGaragePurchaseKilledAnywhereTakesTheCoinsAndGivesTheCarTogether) {
    const fs::path folder = scratch("purchase");
    GUIManager* menu = nullptr;
    killRepeatedly(
        folder,
        [&](int fd) {
            repeatUntilKilled(
                folder, fd,
                [](storage::PrefsStore& s, int round) {
                    s.setInts({{"totalscore", kCoinBase + round}, {"car1", 0}});
                },
                [&](core::Engine& e) { menu = &e.createObject("GUIManager").addComponent<GUIManager>(); },
                [&](core::Engine&) { menu->unlockcar(1); });
        },
        [](storage::PrefsStore& s) {
            // For round 7 the valid pairs are 100007 coins with car1 0 and 97007 coins with car1
            // 2. An absent key reads as -1 and fits neither.
            const int coins = s.getInt("totalscore", -1) - kCoinBase;
            const int car = s.getInt("car1", -1);
            // Before the purchase: the round's coins and no car; after it: the price gone and the car.
            const bool before = car == 0 && coins >= 0 && coins < kRounds;
            const bool after = car == 2 && coins >= -kCarPrice && coins < kRounds - kCarPrice;
            return before || after ? std::string()
                                   : "coins " + std::to_string(coins + kCoinBase) + " with car1 " + std::to_string(car);
        });
}

TEST(SaveKillTest, ALevelPayOutKilledAnywhereSavesTheCoinsAndTheLevelTogether) {
    const fs::path folder = scratch("pay-out");
    killRepeatedly(
        folder,
        [&](int fd) {
            repeatUntilKilled(
                folder, fd,
                [](storage::PrefsStore& s, int round) {
                    s.setInts({{"totalscore", kCoinBase + round}, {"levels_snow", 0}});
                },
                [&](core::Engine& e) {
                    e.createObject("GameManager").addComponent<GameManager>();
                    // These statics are set after the fork, so they change the child's memory
                    // only.
                    GUIManager::enviro_snow = true;
                    GUIManager::lvl_num_snow = kSnowLevel;
                },
                [](core::Engine& e) {
                    // The level's per-frame watch consumes the flag and pays.
                    CarBehavior::lcom = true;
                    e.frame(1.0 / 60);
                });
        },
        [](storage::PrefsStore& s) {
            const int coins = s.getInt("totalscore", -1) - kCoinBase;
            const int reached = s.getInt("levels_snow", -1);
            // 500 times 3 is 1500, above the highest round number, so 0..999 before and 1500..2499
            // after stay apart.
            const int pay = 500 * kSnowLevel;
            const bool before = reached == 0 && coins >= 0 && coins < kRounds;
            const bool after = reached == kSnowLevel && coins >= pay && coins < kRounds + pay;
            return before || after
                       ? std::string()
                       : "coins " + std::to_string(coins + kCoinBase) + " with levels_snow " + std::to_string(reached);
        });
}

}  // namespace
