#include "app/CommandLine.h"
#include "app/Program.h"

#include "platform/core/Log.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// What the program printed while it ran: the autopilot writes one JSON line per level.
class StdoutCapture {
public:
    explicit StdoutCapture(const std::filesystem::path& file) : file_(file) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        std::FILE* sink = std::fopen(file_.c_str(), "w");
        if (sink) {
            dup2(fileno(sink), STDOUT_FILENO);
            std::fclose(sink);
        }
    }
    ~StdoutCapture() { restore(); }
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    std::vector<std::string> lines() {
        restore();
        std::vector<std::string> out;
        std::ifstream in(file_);
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

private:
    void restore() {
        if (saved_ < 0) return;
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        saved_ = -1;
    }

    std::filesystem::path file_;
    int saved_ = -1;
};

struct Played {
    double gameSeconds = 0;
    int levels = 0;
    std::string problem;  // empty when every level was played to its end
};

// One `kestrova --autopilot WHICH` on a fresh data folder, through the program itself: its
// engine with the UI system, the physics, the mixer on the null audio device, the music
// player and its spectrum readers, the services, the start-up scene and the menu.
Played playProgram(const std::string& which) {
    Played played;
    const testing_support::TempFolder temp("kestrova-bench-level");
    const std::filesystem::path& scratch = temp.path();
    CommandLine options = CommandLine::parse({"--autopilot", which, "--data-dir", (scratch / "data").string()});
    if (!options.error.empty()) {
        played.problem = options.error;
        return played;
    }
    std::vector<std::string> printed;
    {
        StdoutCapture capture(scratch / "stdout.txt");
        Program program(std::move(options));
        program.run();
        printed = capture.lines();
    }
    for (const std::string& line : printed) {
        if (line.empty() || line.front() != '{') continue;
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.contains("seconds")) continue;
        const std::string outcome = j.value("outcome", "");
        if (outcome != "complete" && outcome != "failed" && played.problem.empty())
            played.problem = j.value("environment", "?") + " " + std::to_string(j.value("level", 0)) + ": " + outcome;
        played.gameSeconds += j.value("seconds", 0.0);
        ++played.levels;
    }
    if (played.levels == 0 && played.problem.empty()) played.problem = "the program played no level";
    return played;
}

// Whole levels played headless by the driver bot, exactly as `kestrova --autopilot` plays
// them: how many seconds of game time one real second simulates, start-up included. Pin it to
// one core from the caller, as the figures are meant per core:
//   taskset -c 3 ./build/bench/bench_level
void BM_AutopilotRun(benchmark::State& state, const char* which) {
    core::Log::setStderrEnabled(false);
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double gameSeconds = 0;
    int levels = 0;
    for (auto _ : state) {
        const Played played = playProgram(which);
        if (!played.problem.empty()) {
            state.SkipWithError(played.problem.c_str());
            break;
        }
        gameSeconds += played.gameSeconds;
        levels += played.levels;
    }
    state.counters["game_s_per_real_s"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["levels"] = benchmark::Counter(levels, benchmark::Counter::kAvgIterations);
}
BENCHMARK_CAPTURE(BM_AutopilotRun, snow1, "snow:1")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_AutopilotRun, desert10, "desert:10")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_AutopilotRun, all30, "all")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
