/*
 * Starts the real program through a shell and returns its exit code and output, in a folder kept
 * for that test. A test calls scratch first, may put a script there, then gives the same folder to
 * runProgram, which keeps the program's data below it. The folders share one base that lives until
 * the test process ends.
 */
#include "ProgramRun.h"

#include "tests/support/TempFolder.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace program_test {

fs::path scratch(const std::string& name) {
    fs::path dir = scratchBase() / ("program-" + name);
    // remove_all accepts a missing folder, so a first use and a repeated name both end with an
    // empty one.
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path scratchBase() {
    // One folder per run, removed when the test program exits.
    static const testing_support::TempFolder run;
    // mkdtemp makes it private; some runs drop to an unprivileged user that must reach inside.
    static const bool open = [] {
        fs::permissions(run.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
        return true;
    }();
    (void)open;
    return run.path();
}

ProgramRun runProgram(const fs::path& dir, const std::string& args) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " + std::string(KESTROVA_PROGRAM) +
                            " --data-dir '" + (dir / "data").string() + "' " + args + " 2>&1";
    ProgramRun r;
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf{};
    while (std::fgets(buf.data(), buf.size(), pipe)) r.output += buf.data();
    const int status = pclose(pipe);
    // A run ended by a signal has no exit status, so it gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path writeScript(const fs::path& dir, const std::string& text) {
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << text;
    return file;
}

}  // namespace program_test
