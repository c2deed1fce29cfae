#pragma once

#include <filesystem>
#include <string>

namespace program_test {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// Where this build's tests keep their scratch files: $KESTROVA_TEST_TMP, else the build folder's
// test-tmp, so that two builds tested side by side never share a data folder (and its lock).
std::filesystem::path scratchBase();
// A fresh folder under the test scratch folder.
std::filesystem::path scratch(const std::string& name);
// Runs the real program headless-capable (offscreen video, dummy audio) with `dir`/data as
// its data folder; stdout and stderr together.
ProgramRun runProgram(const std::filesystem::path& dir, const std::string& args);
std::filesystem::path writeScript(const std::filesystem::path& dir, const std::string& text);

}  // namespace program_test
