/*
 * Runs the real program on scripted scenarios to check that imported music is copied into the data
 * folder, stored in the playlist and found again by a later run. Each test makes its own tones in
 * a scratch folder, writes a script and judges the run by its exit code, with the captured output
 * as the failure message, and by the files left behind. The runs within a test share one data
 * folder and depend on their order: the later one imports nothing and sees only what the earlier
 * one stored.
 */
#include "ProgramRun.h"

#include "AudioTestFiles.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <filesystem>
#include <array>
#include <cstdio>
#include <fstream>

#include <sys/wait.h>

namespace fs = std::filesystem;

namespace {

using program_test::runProgram;
using program_test::scratch;
using program_test::writeScript;

// A failed ASSERT leaves only this helper, so the calling test carries on without the file.
void writeTone(const fs::path& path, int format, double seconds) {
    const auto frames = static_cast<std::size_t>(seconds * 44100);
    ASSERT_TRUE(audio_test::AudioTestFiles::write(path.string(), format, 2, 44100,
                                                  audio_test::AudioTestFiles::sine(2, 44100, frames, 440.0, 0.3)))
        << path;
}

// A fresh install imports a track through the dialog, the track plays and is stored; the same
// file again changes nothing; a folder brings in its two lower-case tracks; and after a
// restart the stored playlist is shown and its first track plays.
TEST(MusicImportProgramTest, ImportPlaysStoresAndComesBackAfterARestart) {
    const fs::path dir = scratch("music-import");
    const fs::path music = dir / "My Music";
    fs::create_directories(music / "sub");
    writeTone(music / "a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2.5);
    const fs::path folder = dir / "Album";
    fs::create_directories(folder / "sub");
    writeTone(folder / "x.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.5);
    writeTone(folder / "y.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 1.5);
    // The same bytes as y.mp3, so only the upper-case extension can keep this one out of the
    // import.
    fs::copy_file(folder / "y.mp3", folder / "z.MP3");
    // A valid track one level down: its absence later shows that the folder import doesn't
    // descend.
    writeTone(folder / "sub" / "w.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 0.5);

    const std::string copy = (dir / "data" / "a.wav").string();
    // The length is the 2.5 seconds written for a.wav above, and the url names the copy in the
    // data folder, not the file that was picked.
    const std::string stored =
        "[{\"showContents\":true,\"audioClip\":{\"length\":2.5,\"ambisonic\":false,\"name\":\"a.wav\"},"
        "\"audioType\":20,\"url\":\"file://" +
        copy + "\",\"icon\":null,\"name\":\"a.wav\",\"type\":0}]";
    // The value sits inside a quoted script argument, so its quotes and backslashes need escaping:
    // "type":0 becomes \"type\":0.
    std::string escaped;
    for (char ch : stored) {
        if (ch == '"' || ch == '\\') escaped += '\\';
        escaped += ch;
    }
    // Item names count from 0 and the shown numbers from 1. Picking a.wav twice must leave the
    // stored text identical, so the folder's two tracks become Item1 and Item2, giving 3/3.
    const std::string first =
        // The menu's music button, past the privacy notice of a first run.
        "wait 2.2\n"
        "press **/AcceptButton\n"
        "frames 40\n"
        "press **/MusicButton\n"
        "frames 2\n"
        "expect shown **/Music Panel\n"
        "press **/ImportFileButton\n"
        "frames 2\n"
        "dialog pick " +
        (music / "a.wav").string() +
        "\n"
        "settle\n"
        "wait 1\n"
        "expect text **/Item0/Number \"1.\"\n"
        "expect text **/Item0/Name \"a.wav\"\n"
        "expect text **/TrackNumber/Label \"1/1\"\n"
        "expect music playing\n"
        "expect pref SongLoaded 1\n"
        "expect pref Playlist \"" +
        escaped +
        "\"\n"
        "press **/ImportFileButton\n"
        "frames 2\n"
        "dialog pick " +
        (music / "a.wav").string() +
        "\n"
        "wait 0.5\n"
        "expect pref Playlist \"" +
        escaped +
        "\"\n"
        "press **/ImportFolderButton\n"
        "frames 2\n"
        "dialog pick " +
        folder.string() +
        "\n"
        "wait 0.1\n"
        "settle\n"
        "frames 2\n"
        "expect text **/Item1/Number \"2.\"\n"
        "expect text **/Item2/Number \"3.\"\n"
        "expect text **/TrackNumber/Label \"3/3\"\n";
    const fs::path firstScript = dir / "first.txt";
    // The temporary stream closes at the end of this statement, so the script is complete on disk
    // before the program reads it.
    std::ofstream(firstScript) << first;
    const auto r1 = runProgram(dir, "--scenario '" + firstScript.string() + "'");
    // Stops here on failure, since the second run would have no playlist to find.
    ASSERT_EQ(r1.exitCode, 0) << r1.output;
    EXPECT_TRUE(fs::exists(dir / "data" / "x.wav"));
    EXPECT_TRUE(fs::exists(dir / "data" / "y.mp3"));
    EXPECT_FALSE(fs::exists(dir / "data" / "z.MP3"));
    EXPECT_FALSE(fs::exists(dir / "data" / "w.wav"));

    // Nothing is imported here, so the three entries can only come from the store. The label reads
    // 1/3, not the 3/3 the first run ended on.
    const std::string second =
        "wait 0.6\n"
        "settle\n"
        "frames 2\n"
        "expect text **/Item0/Name \"a.wav\"\n"
        "expect text **/Item2/Number \"3.\"\n"
        "expect text **/TrackNumber/Label \"1/3\"\n"
        "expect music playing\n";
    const fs::path secondScript = dir / "second.txt";
    std::ofstream(secondScript) << second;
    const auto r2 = runProgram(dir, "--scenario '" + secondScript.string() + "'");
    EXPECT_EQ(r2.exitCode, 0) << r2.output;
}

// A data folder given relative to the working folder is taken as absolute once at start-up, so
// a dropped track is copied, stored with an absolute address and found again after a restart.
TEST(MusicImportProgramTest, ARelativeDataFolderImportsAndComesBack) {
    const fs::path dir = scratch("music-relative");
    writeTone(dir / "drop.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.0);
    const auto run = [&](const std::string& script) {
        const fs::path file = dir / "script.txt";
        std::ofstream(file) << script;
        // The cd happens in the child shell, so the test's own working folder stays put, and
        // "saved" and "script.txt" resolve against the scratch folder.
        const std::string cmd = "cd '" + dir.string() + "' && SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy " +
                                std::string(KESTROVA_PROGRAM) + " --data-dir saved --scenario script.txt 2>&1";
        FILE* pipe = popen(cmd.c_str(), "r");
        std::string output;
        std::array<char, 4096> buf{};
        while (pipe && std::fgets(buf.data(), buf.size(), pipe)) output += buf.data();
        // The output is read to its end before pclose waits. If popen failed, -1 doesn't count as
        // a normal exit, so the check below fails.
        const int status = pipe ? pclose(pipe) : -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    };
    run("frames 2\n"
        "drop " +
        (dir / "drop.wav").string() +
        "\n"
        "settle\n"
        "frames 2\n"
        "expect text **/Item0/Name \"drop.wav\"\n"
        "expect music playing\n");
    EXPECT_TRUE(fs::exists(dir / "saved" / "drop.wav"));
    run("wait 0.6\n"
        "settle\n"
        "frames 2\n"
        "expect text **/Item0/Name \"drop.wav\"\n"
        "expect text **/Item0/Length \"00:01\"\n"
        "expect music playing\n");
}

}  // namespace
