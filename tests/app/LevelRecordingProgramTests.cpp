#include "ProgramRun.h"
#include "RecordedWav.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::runProgram;
using program_test::scratch;

constexpr std::size_t kWindow = 8192;

// The level's whole mix, folded to mono.
struct Recording {
    int rate = 0;
    std::vector<float> mono;

    double seconds() const { return rate > 0 ? static_cast<double>(mono.size()) / rate : 0.0; }
    std::size_t at(double t) const { return static_cast<std::size_t>(std::max(0.0, t) * rate); }

    double rms(double t, double length) const {
        const std::size_t a = std::min(at(t), mono.size());
        const std::size_t b = std::min(at(t + length), mono.size());
        double sum = 0.0;
        for (std::size_t i = a; i < b; ++i) sum += double(mono[i]) * mono[i];
        return b > a ? std::sqrt(sum / double(b - a)) : 0.0;
    }

    // The amplitude of the sine at `hz` in the Hann-windowed block starting at t (Goertzel).
    double amplitude(double t, double hz) const {
        const std::size_t start = at(t);
        if (start + kWindow > mono.size()) return 0.0;
        const double w = 2.0 * std::numbers::pi * hz / rate;
        const double c = 2.0 * std::cos(w);
        double s1 = 0.0, s2 = 0.0;
        for (std::size_t i = 0; i < kWindow; ++i) {
            const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / double(kWindow - 1));
            const double s0 = mono[start + i] * hann + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
        return 4.0 * std::sqrt(std::max(0.0, power)) / double(kWindow);
    }

    // The strongest frequency between lo and hi, and its amplitude.
    std::pair<double, double> peak(double t, double lo, double hi, double step) const {
        std::pair<double, double> best{0.0, 0.0};
        for (double f = lo; f <= hi; f += step) {
            const double a = amplitude(t, f);
            if (a > best.second) best = {f, a};
        }
        return best;
    }
};

Recording read(const fs::path& wav) {
    const program_test::RecordedWav w = program_test::RecordedWav::read(wav);
    return {w.rate, w.mono()};
}

// Snow level 1 played with the arrow keys (a second standing still, then weaving drifts down
// the road to the finish) and the whole run's sound recorded, then listened to by measurement:
// the engine ticks over at idle while the car stands, its note climbs once the gas is down,
// and the tyres squeal through the drifts but not before.
TEST(LevelRecordingProgram, TheEngineNoteAndTheSquealAreHeardWhereTheyShouldBe) {
    const fs::path dir = scratch("record-level");
    const fs::path wav = dir / "level.wav";
    const fs::path script = fs::path(KESTROVA_TEST_SCENARIOS) / "snow-1-keys.txt";
    const ProgramRun r = runProgram(dir, "--scenario '" + script.string() + "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Recording rec = read(wav);
    ASSERT_EQ(rec.rate, 48000);
    ASSERT_GT(rec.seconds(), 20.0);

    // The level starts where the sound comes back after the menu's quiet (the splash's chime
    // comes before it).
    double level = -1.0;
    for (double t = 1.5; t < 10.0; t += 0.05) {
        if (rec.rms(t, 0.05) > 0.003) {
            level = t;
            break;
        }
    }
    ASSERT_GT(level, 0.0) << "no sound after the menu";

    // Standing still: the idle note (900 rpm fires at 30 Hz) and no squeal.
    const auto idle = rec.peak(level + 0.2, 20.0, 400.0, 2.0);
    EXPECT_GT(idle.first, 24.0);
    EXPECT_LT(idle.first, 40.0);
    const double idleSqueal = rec.peak(level + 0.2, 600.0, 1400.0, 10.0).second;
    EXPECT_LT(idleSqueal, 1e-3);

    // Weaving down the road: the engine's note higher than idle in every window, and the squeal
    // in most of them far above what the engine alone puts in its band (some 0.0007 when the
    // car runs straight).
    int windows = 0, revving = 0, squealing = 0;
    for (double t = level + 3.0; t < level + 17.0; t += 0.5) {
        ++windows;
        const auto engine = rec.peak(t, 20.0, 400.0, 2.0);
        if (engine.first > 60.0 && engine.first < 250.0) ++revving;
        if (rec.peak(t, 600.0, 1400.0, 10.0).second > 0.004) ++squealing;
    }
    EXPECT_EQ(revving, windows);
    EXPECT_GE(squealing, windows * 3 / 4) << squealing << " of " << windows;
}

}  // namespace
