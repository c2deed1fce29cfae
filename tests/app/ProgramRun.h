#pragma once

#include <filesystem>
#include <string>

namespace program_test {

struct ProgramRun {
    int exitCode = -1;
    std::string output;
};

// This run's own scratch folder (see TempFolder), so that two runs side by side never share a
// data folder (and its lock); removed when the test program exits.
std::filesystem::path scratchBase();
// A fresh folder under the test scratch folder.
std::filesystem::path scratch(const std::string& name);
// Runs the real program headless-capable (offscreen video, dummy audio) with `dir`/data as
// its data folder; stdout and stderr together.
ProgramRun runProgram(const std::filesystem::path& dir, const std::string& args);
std::filesystem::path writeScript(const std::filesystem::path& dir, const std::string& text);

}  // namespace program_test
