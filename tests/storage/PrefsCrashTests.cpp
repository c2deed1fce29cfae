#include "platform/storage/PrefsStore.h"

#include "platform/core/LogCapture.h"
#include "tests/storage/RawDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace storage {
namespace {

namespace fs = std::filesystem;
using core::LogCapture;
using core::LogLevel;
using storage_test::RawDatabase;
using testing_support::TempFolder;

constexpr size_t kWantedReports = 4000;
constexpr auto kMaxWait = std::chrono::seconds(1);

std::string key(int i) { return "k" + std::to_string(i); }

// Child: writes k<i> = i and last = i from where the previous child stopped, and reports each
// i once both sets have returned true. Never returns.
[[noreturn]] void writeUntilKilled(const fs::path& folder, int reportFd) {
    const auto store = PrefsStore::open(folder);
    if (!store->persistent()) _exit(3);
    for (int i = store->getInt("last", -1) + 1;; ++i) {
        if (!store->setInt(key(i), i) || !store->setInt("last", i)) _exit(2);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

// Reads whole ints from fd into out until wanted is reached, the deadline passes, or EOF.
void readReports(int fd, std::vector<int>& out, std::string& partial, size_t wanted,
                 std::chrono::steady_clock::time_point deadline) {
    char buffer[4096];
    while (out.size() < wanted && std::chrono::steady_clock::now() < deadline) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20) <= 0) continue;
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) return;
        partial.append(buffer, static_cast<size_t>(n));
        size_t whole = partial.size() / sizeof(int) * sizeof(int);
        for (size_t at = 0; at < whole; at += sizeof(int)) {
            int value;
            std::memcpy(&value, partial.data() + at, sizeof value);
            out.push_back(value);
        }
        partial.erase(0, whole);
    }
}

TEST(PrefsCrashTest, EveryReportedWriteSurvivesSigkill) {
    const TempFolder tmp;
    std::vector<int> reported;
    // Each round restarts from a file whose writer was killed mid-stream.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            writeUntilKilled(tmp.path(), fds[1]);
        }
        close(fds[1]);
        std::string partial;
        const size_t before = reported.size();
        readReports(fds[0], reported, partial, before + kWantedReports, std::chrono::steady_clock::now() + kMaxWait);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        readReports(fds[0], reported, partial, SIZE_MAX, std::chrono::steady_clock::time_point::max());
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_GT(reported.size(), before) << "the writer reported nothing";

        const LogCapture capture;
        const auto store = PrefsStore::open(tmp.path());
        ASSERT_TRUE(store->persistent());
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        for (size_t i = 0; i < reported.size(); ++i) {
            ASSERT_EQ(reported[i], static_cast<int>(i));
            ASSERT_EQ(store->getInt(key(reported[i]), -1), reported[i]);
        }
        // The write after the last report may have committed before the kill.
        EXPECT_GE(store->getInt("last", -1), reported.back());
        EXPECT_LE(store->getInt("last", -1), reported.back() + 1);
        reported.resize(static_cast<size_t>(store->getInt("last", -1)) + 1);
        for (size_t i = 0; i < reported.size(); ++i) reported[i] = static_cast<int>(i);
    }
    EXPECT_EQ(RawDatabase(tmp / "prefs.sqlite3").query("PRAGMA integrity_check"), "ok");
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

constexpr int kStartCoins = 1'000'000;
constexpr int kKills = 200;

// Child: buys "car" number i for i coins again and again, coins and car in one batch, so that
// totalscore + car stays kStartCoins; reports each i once its batch has returned true.
[[noreturn]] void buyUntilKilled(const fs::path& folder, int reportFd) {
    const auto store = PrefsStore::open(folder);
    if (!store->persistent()) _exit(3);
    for (int i = store->getInt("car") + 1;; ++i) {
        if (!store->setInts({{"totalscore", kStartCoins - i}, {"car", i}})) _exit(2);
        if (write(reportFd, &i, sizeof i) != sizeof i) _exit(4);
    }
}

TEST(PrefsCrashTest, ABatchKilledAnywhereKeepsAllOrNoneOfItsValues) {
    const TempFolder tmp;
    PrefsStore::open(tmp.path())->setInts({{"totalscore", kStartCoins}, {"car", 0}});
    std::mt19937 random(7);
    int lastReported = 0;
    int stoppedMidBatch = 0;
    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            close(fds[0]);
            buyUntilKilled(tmp.path(), fds[1]);
        }
        close(fds[1]);
        // The kill lands after a random number of finished batches, at wherever the child is.
        std::vector<int> reported;
        std::string partial;
        const size_t wanted = std::uniform_int_distribution<size_t>(1, 30)(random);
        readReports(fds[0], reported, partial, wanted, std::chrono::steady_clock::now() + kMaxWait);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        readReports(fds[0], reported, partial, SIZE_MAX, std::chrono::steady_clock::time_point::max());
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the buyer stopped by itself, exit status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
        ASSERT_FALSE(reported.empty()) << "the buyer reported nothing";
        lastReported = reported.back();

        const LogCapture capture;
        const auto store = PrefsStore::open(tmp.path());
        ASSERT_TRUE(store->writable());
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
        const int car = store->getInt("car", -1);
        const int coins = store->getInt("totalscore", -1);
        ASSERT_EQ(coins + car, kStartCoins) << "coins " << coins << " and car " << car << " disagree";
        // The batch after the last report may have committed before the kill.
        ASSERT_GE(car, lastReported);
        ASSERT_LE(car, lastReported + 1);
        if (car == lastReported + 1) ++stoppedMidBatch;
        ASSERT_EQ(RawDatabase(tmp / "prefs.sqlite3").query("PRAGMA integrity_check"), "ok");
    }
    for (const auto& entry : fs::directory_iterator(tmp.path()))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    // Shows where the kills landed; a run where none falls after a commit and before its
    // report is possible, so it is not asserted.
    RecordProperty("killedAfterCommitBeforeReport", stoppedMidBatch);
}

}  // namespace
}  // namespace storage
