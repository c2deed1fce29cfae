#include "ProgramRun.h"

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace program_test {

fs::path scratch(const std::string& name) {
    fs::path dir = scratchBase() / ("program-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

fs::path scratchBase() {
    const char* base = std::getenv("KESTROVA_TEST_TMP");
    return base && *base ? fs::path(base) : fs::path(KESTROVA_BUILD_DIR) / "test-tmp";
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
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

fs::path writeScript(const fs::path& dir, const std::string& text) {
    const fs::path file = dir / "script.txt";
    std::ofstream(file) << text;
    return file;
}

}  // namespace program_test
