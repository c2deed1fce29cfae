/*
 * Runs the program with sound recording on and reads the resulting WAV file back to compare it
 * with what the run said and what should be heard. The log gives the expected frame count, while
 * the peak tells sound from silence. A recording that cannot be started must leave the run itself
 * successful. The last test needs no run, as it parses the option directly.
 */
#include "ProgramRun.h"
#include "RecordedWav.h"

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using program_test::ProgramRun;
using program_test::RecordedWav;
using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

TEST(RecordAudioProgram, TheFileHoldsTheMenusMusicFrameForFrameAsLogged) {
    const fs::path dir = scratch("record-audio");
    const fs::path wav = dir / "mix.wav";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, "wait 4\nexpect scene 1\n").string() +
                                             "' --record-audio '" + wav.string() + "'");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const std::string said = "AUDIO: recorded ";
    const std::size_t at = r.output.find(said);
    ASSERT_NE(at, std::string::npos) << r.output;
    // The number starts right after the searched text and atoll stops at the first character that
    // is no digit, so "recorded 192000 frames" gives 192000.
    const long long logged = std::atoll(r.output.c_str() + at + said.size());
    // Searching from the same position ties the path to this message and not to an earlier mention
    // of it.
    EXPECT_NE(r.output.find(" frames of sound to " + wav.string(), at), std::string::npos) << r.output;

    const RecordedWav w = RecordedWav::read(wav);
    ASSERT_GT(w.rate, 0) << "cannot read " << wav;
    EXPECT_EQ(w.rate, 48000);
    EXPECT_EQ(w.channels, 2);
    // The count must match exactly, so sound lost or added between the log line and the file fails
    // here.
    EXPECT_EQ(w.frames, logged);
    // Four seconds of the run at least, with the menu's music in it.
    EXPECT_GE(w.frames, 4 * 48000);
    // The length alone would also pass for a file of pure silence.
    EXPECT_GT(w.peak(), 0.05f);
}

// The start-up chime is an effect: with the effects volume at 0 the run opens in silence.
TEST(RecordAudioProgram, TheChimeFollowsTheKeptEffectsVolume) {
    // The run at full volume shows that 1.5 seconds are enough to catch the chime. Without it,
    // silence at 0 could simply mean that nothing had played yet.
    for (const char* kept : {"1", "0"}) {
        const fs::path dir = scratch(std::string("record-chime-") + kept);
        // The program creates its data folder itself, but the settings have to be there before it
        // starts.
        fs::create_directories(dir / "data");
        std::ofstream(dir / "data" / "settings.json") << "{\"effectsVolume\": \"" << kept << "\"}";
        const fs::path wav = dir / "mix.wav";
        const ProgramRun r = runProgram(
            dir, "--scenario '" + writeScript(dir, "wait 1.5\n").string() + "' --record-audio '" + wav.string() + "'");
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const RecordedWav w = RecordedWav::read(wav);
        ASSERT_GT(w.rate, 0) << "cannot read " << wav;
        const float peak = w.peak();
        if (std::string(kept) == "1") {
            EXPECT_GT(peak, 0.05f);
        } else {
            // Volume 0 must give exact zeros, so no tolerance is allowed.
            EXPECT_EQ(peak, 0.0f);
        }
    }
}

TEST(RecordAudioProgram, AFileThatCannotBeMadeIsSaidAndTheRunGoesOn) {
    const fs::path dir = scratch("record-audio-bad");
    // The parent folder is never created, so opening the file fails with the system's "No such
    // file or directory", which the message must pass on.
    const fs::path wav = dir / "no-such-folder" / "mix.wav";
    const ProgramRun r = runProgram(dir, "--scenario '" + writeScript(dir, "wait 3\nexpect scene 1\n").string() +
                                             "' --record-audio '" + wav.string() + "'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("cannot record the sound to " + wav.string() +
                            ": No such file or directory; the run goes on without recording"),
              std::string::npos)
        << r.output;
    EXPECT_FALSE(fs::exists(wav));
}

TEST(RecordAudioProgram, TheOptionNeedsAFile) {
    struct Case {
        std::vector<std::string> args;
        const char* error;
    };
    const Case cases[] = {{{"--record-audio"}, "--record-audio needs a file"},
                          {{"--record-audio", ""}, "--record-audio needs a file, not an empty text"},
                          {{"--record-audio", "out.wav"}, ""}};
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse(c.args);
        EXPECT_EQ(line.error, c.error);
        // The file is set exactly when parsing succeeded, so a refused option leaves no value
        // behind.
        EXPECT_EQ(line.recordAudio.has_value(), line.error.empty());
    }
    EXPECT_NE(CommandLine::helpText().find("--record-audio FILE"), std::string::npos);
}

}  // namespace
