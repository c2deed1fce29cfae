/*
 * Checks a lock on a folder, held through the file kestrova.lock, in three ways: against a forked
 * child that keeps it until killed, against objects in one process that are moved and replaced,
 * and against folders where the file cannot be created. Each test makes its own temporary folders,
 * so no lock carries over from one test to another. States are mostly compared as words, which
 * makes a failed check readable.
 */
#include "platform/storage/InstanceLock.h"

#include "tests/storage/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>

namespace storage {
namespace {

namespace fs = std::filesystem;
using State = InstanceLock::State;
using storage_test::ChildOptions;
using storage_test::inChild;
using storage_test::openToEveryone;
using testing_support::TempFolder;

const char* name(State s) {
    switch (s) {
    case State::Held: return "held";
    case State::Taken: return "taken";
    case State::Unavailable: return "unavailable";
    }
    return "?";
}

TEST(InstanceLockTest, AnotherProcessIsRefusedUntilTheHolderDies) {
    const TempFolder tmp;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_NE(child, -1);
    if (child == 0) {
        close(fds[0]);
        const InstanceLock lock = InstanceLock::acquire(tmp.path());
        const char answer = lock.held() ? 'h' : 'n';
        // The answer is sent only after the attempt to lock, so once the parent has read 'h' the
        // lock is known to be taken and no sleep is needed.
        if (write(fds[1], &answer, 1) != 1) _exit(2);
        // The lock object stays alive here and its destructor never runs, so the lock goes only
        // when the kernel closes the files of the killed process.
        for (;;) pause();
    }
    // With the parent's copy of the write end closed, a child that dies without answering makes
    // the read below return 0 instead of blocking forever.
    close(fds[1]);
    char answer = 0;
    ASSERT_EQ(read(fds[0], &answer, 1), 1);
    close(fds[0]);
    ASSERT_EQ(answer, 'h') << "the first process could not take the lock";

    {
        const InstanceLock second = InstanceLock::acquire(tmp.path());
        EXPECT_STREQ(name(second.state()), "taken");
        EXPECT_EQ(second.file(), tmp / "kestrova.lock");
    }
    // Refused twice: being refused leaves nothing that changes the next answer.
    EXPECT_STREQ(name(InstanceLock::acquire(tmp.path()).state()), "taken");

    kill(child, SIGKILL);
    int status = 0;
    // kill returns before the child is necessarily gone; waiting for it ensures its files are
    // closed before the lock is tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(fs::exists(tmp / "kestrova.lock")) << "the killed holder leaves its file behind";
    const InstanceLock after = InstanceLock::acquire(tmp.path());
    EXPECT_STREQ(name(after.state()), "held") << "a file left by a killed game blocks nobody";
    EXPECT_TRUE(after.error().empty()) << after.error();
}

TEST(InstanceLockTest, TheLockLastsAsLongAsItsObject) {
    const TempFolder tmp;
    std::optional<InstanceLock> first = InstanceLock::acquire(tmp.path());
    ASSERT_TRUE(first->held());
    // A second open of the file is refused even in the same process.
    EXPECT_STREQ(name(InstanceLock::acquire(tmp.path()).state()), "taken");
    InstanceLock moved = std::move(*first);
    // Destroys the moved-from object while the new owner lives: had the move left ownership
    // behind, this would drop the lock.
    first.reset();
    EXPECT_TRUE(moved.held());
    EXPECT_STREQ(name(InstanceLock::acquire(tmp.path()).state()), "taken") << "moving keeps the lock";
    // Assigning an empty lock must release the one held, which the next acquire shows by
    // succeeding.
    moved = InstanceLock();
    EXPECT_STREQ(name(InstanceLock::acquire(tmp.path()).state()), "held");
}

TEST(InstanceLockTest, AFolderWhereNoLockFileCanBeMadeIsReported) {
    struct Case {
        const char* name;
        bool lockFileLeft;
        std::string expected;
    };
    const Case cases[] = {
        {"read-only folder", false, "unavailable " + std::to_string(EACCES)},
        // flock needs no write access: a file from an earlier run still serves.
        {"read-only folder with an old lock file", true, "held 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        const fs::path folder = tmp / "data";
        fs::create_directories(folder);
        // The returned object is a temporary that dies at the end of the statement, so the lock is
        // free again and just the file remains.
        if (c.lockFileLeft) InstanceLock::acquire(folder);
        openToEveryone(tmp.path().string());
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
        EXPECT_EQ(inChild(
                      [&] {
                          const InstanceLock lock = InstanceLock::acquire(folder);
                          const bool named = lock.state() != State::Unavailable ||
                                             lock.error().find(lock.file().string()) != std::string::npos;
                          // State and error number travel back as one text, such as "held 0". The
                          // suffix for an error that omits the file's path matches no expected
                          // value, so it fails the case.
                          return std::string(name(lock.state())) + " " + std::to_string(lock.osError()) +
                                 (named ? "" : " (the error does not name the file)");
                      },
                      ChildOptions{true, std::nullopt}),
                  c.expected);
        fs::permissions(folder, fs::perms::all);
        EXPECT_EQ(fs::exists(folder / "kestrova.lock"), c.lockFileLeft);
    }
    const TempFolder tmp;
    const InstanceLock missing = InstanceLock::acquire(tmp / "no such folder");
    EXPECT_STREQ(name(missing.state()), "unavailable");
    EXPECT_EQ(missing.osError(), ENOENT);
}

}  // namespace
}  // namespace storage
