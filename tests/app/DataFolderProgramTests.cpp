/*
 * Runs the real game as a child process to check how it treats its data folder: one game at a
 * time, relative paths, and a folder it cannot write to. A Launch describes the run, start forks
 * and executes it, and finish drains its output and reaps it; run does both in one go. The tests
 * then judge the exit code, the printed text and the files left in the folder. Only the first test
 * keeps a child running while others start.
 */
#include "ProgramRun.h"

#include "platform/storage/PrefsStore.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

constexpr uid_t kNobody = 65534;

struct Launch {
    fs::path workingFolder;
    std::vector<std::string> args;
    std::vector<std::string> env;  // "NAME=value", on top of the test's own
    // As the unprivileged user "nobody" when the tests run as root, so that file permissions
    // hold for the game as they do for a player.
    bool asPlayer = false;
};

// A running child and the read end of its pipe; finish closes the one and reaps the other, so it
// is called once for each start.
struct Started {
    pid_t pid = -1;
    int output = -1;
};

// The real program with the given arguments, its stdout and stderr together on one pipe.
Started start(const Launch& l) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        dup2(fds[1], STDERR_FILENO);
        close(fds[1]);
        // Codes 120 to 122 tell a failed setup from the game's own exit codes. _exit leaves
        // without running the test program's exit handlers in the forked copy.
        if (!l.workingFolder.empty() && chdir(l.workingFolder.c_str()) != 0) _exit(120);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // A folder set in the caller's environment must not leak in; a case that wants one sets it
        // through env on the next line.
        unsetenv("KESTROVA_DATA_DIR");
        // putenv keeps the pointer itself, which is fine here because l lives until execv replaces
        // the process.
        for (const std::string& e : l.env) putenv(const_cast<char*>(e.c_str()));
        // Groups go before the user: once setuid has given up root, the process may no longer
        // change them.
        if (l.asPlayer && geteuid() == 0 &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(121);
        std::vector<char*> argv{const_cast<char*>(KESTROVA_PROGRAM)};
        for (const std::string& a : l.args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KESTROVA_PROGRAM, argv.data());
        _exit(122);
    }
    // The parent's copy of the write end has to go, or the read loop in finish would never see the
    // end of the output.
    close(fds[1]);
    return {pid, fds[0]};
}

ProgramRun finish(const Started& s) {
    ProgramRun r;
    char buffer[4096];
    // Read to the end before waiting: a child blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(s.output, buffer, sizeof buffer)) > 0;) r.output.append(buffer, static_cast<size_t>(n));
    close(s.output);
    int status = 0;
    // A child ended by a signal has no exit code, so exitCode keeps its default.
    if (waitpid(s.pid, &status, 0) == s.pid && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    return r;
}

ProgramRun run(const Launch& l) { return finish(start(l)); }

TEST(DataFolderProgramTest, ASecondGameOnTheSameFolderSaysSoInOneLineAndExits) {
    const fs::path dir = scratch("second-game");
    const fs::path data = dir / "data";
    // The first game runs until it is killed: far more frames than the test takes.
    const Started first = start({{}, {"--data-dir", data.string(), "--headless", "--frames", "100000000"}, {}, false});
    ASSERT_GT(first.pid, 0);
    // The store is opened once the lock is taken: its file shows the first game has the folder.
    for (int i = 0; i < 3000 && !fs::exists(data / "prefs.sqlite3"); ++i) {
        int status = 0;
        // With WNOHANG, 0 means the child is still running. The loop gives it up to 3000 x 10 ms,
        // about 30 seconds, to open its store.
        ASSERT_EQ(waitpid(first.pid, &status, WNOHANG), 0) << "the first game ended early";
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(data / "prefs.sqlite3"));

    const std::string line = "Kestrova is already running on the data folder " + data.string() + "; close it first.\n";
    const std::string script = writeScript(dir, "frames 1\n").string();
    const std::vector<std::string> modes[] = {
        {"--headless", "--frames", "1"},
        {"--scenario", script},
        {"--autopilot", "snow:1"},
        {"--frames", "1"},
    };
    for (const auto& mode : modes) {
        SCOPED_TRACE(mode.front());
        std::vector<std::string> args{"--data-dir", data.string()};
        args.insert(args.end(), mode.begin(), mode.end());
        const ProgramRun second = run({{}, args, {}, false});
        EXPECT_EQ(second.exitCode, 3);
        // The whole output is compared, so a second game may print nothing besides this line,
        // whichever mode it was started in.
        EXPECT_EQ(second.output, line);
    }
    // The same folder named another way is still the same folder.
    const ProgramRun relative = run({dir, {"--data-dir", "./data/", "--headless", "--frames", "1"}, {}, false});
    EXPECT_EQ(relative.exitCode, 3) << relative.output;

    // SIGKILL cannot be caught, so the game gets no chance to tidy up; finish then waits until it
    // is really gone before the next one starts.
    kill(first.pid, SIGKILL);
    finish(first);
    // The killed game's lock file is still there and blocks nothing.
    ASSERT_TRUE(fs::exists(data / "kestrova.lock"));
    const ProgramRun after = runProgram(dir, "--headless --frames 1");
    EXPECT_EQ(after.exitCode, 0) << after.output;
    EXPECT_EQ(after.output.find("already running"), std::string::npos) << after.output;
}

TEST(DataFolderProgramTest, ARelativeDataFolderIsTakenFromTheWorkingFolderAtStart) {
    struct Case {
        const char* name;
        std::vector<std::string> args, env;
        fs::path folder;
    };
    // The second path also has a detour: rel/../by-env must come out as plain by-env in the
    // summary.
    const Case cases[] = {
        {"option", {"--data-dir", "rel/by-option"}, {}, "rel/by-option"},
        {"environment", {}, {"KESTROVA_DATA_DIR=rel/../by-env"}, "by-env"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = scratch(std::string("relative-") + c.name);
        std::vector<std::string> args = c.args;
        for (const char* a : {"--headless", "--frames", "3"}) args.emplace_back(a);
        const ProgramRun r = run({dir, args, c.env, false});
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_TRUE(fs::exists(dir / c.folder / "prefs.sqlite3")) << r.output;
        EXPECT_TRUE(fs::exists(dir / c.folder / "kestrova.lock")) << r.output;
        // The run's summary names the folder as the game used it: whole, from the root.
        EXPECT_NE(r.output.find("; data folder " + (dir / c.folder).string() + "\n"), std::string::npos) << r.output;
    }
}

TEST(DataFolderProgramTest, AReadOnlyDataFolderStillShowsTheSavedProgress) {
    const fs::path dir = scratch("read-only-folder");
    const fs::path data = dir / "data";
    {
        // The store lives only in this block, so it is closed before the permissions change and
        // the game starts.
        const auto store = storage::PrefsStore::open(data);
        ASSERT_TRUE(store->setInt("totalscore", 4321));
        ASSERT_TRUE(store->setInt("levels_snow", 2));
    }
    const fs::path script = writeScript(dir, "frames 3\nexpect pref totalscore 4321\nexpect pref levels_snow 2\n");
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs its execute bits to be entered; with read alone the game could not open the
    // file inside.
    const auto readAndEnter = readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    // The unprivileged user has to get through this folder to reach the data and the script.
    fs::permissions(dir, fs::perms::all);
    fs::permissions(data / "prefs.sqlite3", readOnly);
    fs::permissions(data, readAndEnter);

    const ProgramRun r = run({{}, {"--data-dir", data.string(), "--scenario", script.string()}, {}, true});
    // Write permission comes back so that the folder can be cleared again later.
    fs::permissions(data, fs::perms::all);
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("The data folder is read-only: changes cannot be saved."), std::string::npos) << r.output;
    // No lock file can be created in a read-only folder, and the game has to start without one.
    EXPECT_FALSE(fs::exists(data / "kestrova.lock"));
    EXPECT_TRUE(fs::exists(data / "prefs.sqlite3"));
}

}  // namespace
