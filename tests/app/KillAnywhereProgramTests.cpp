#include "platform/storage/PrefsStore.h"

#include "AudioTestFiles.h"
#include "ProgramRun.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <signal.h>
#include <sndfile.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

// The real program, killed with SIGKILL at random moments of a folder import and of a level,
// and started again on the same data folder after each kill. Replay a run's kills with
// KESTROVA_KILL_SEED=<the seed it printed>.
namespace {

constexpr int kRounds = 25;

unsigned killSeed() {
    const char* text = std::getenv("KESTROVA_KILL_SEED");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : 20261225u;
}

fs::path scratch(const std::string& name) {
    const fs::path dir = program_test::scratchBase() / ("kill-anywhere-" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

struct Ending {
    bool killed = false;  // false: it ended by itself first
    int exitCode = -1;
    double sinceFrom = -1;  // seconds from the moment the plan's `from` held to the end
};

// When a run is killed: `after` seconds from the moment `from` (asked with the child's pid) first
// holds, checked every fraction of a millisecond; never when `after` is negative.
struct KillPlan {
    double after = -1;
    std::function<bool(pid_t)> from = [](pid_t) { return true; };
    std::string since = "the start";
};

// Starts the program headless with `args` (its output in `log`) and kills it as planned, unless
// it has ended by then.
Ending run(const std::vector<std::string>& args, const fs::path& log, const KillPlan& plan = {}) {
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (out >= 0) {
            dup2(out, STDOUT_FILENO);
            dup2(out, STDERR_FILENO);
        }
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::vector<char*> argv{const_cast<char*>(KESTROVA_PROGRAM)};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(KESTROVA_PROGRAM, argv.data());
        _exit(127);
    }
    Ending ending;
    if (pid < 0) return ending;
    std::optional<std::chrono::steady_clock::time_point> armed;
    const auto wait = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::max(plan.after, 0.0)));
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, plan.after >= 0 ? WNOHANG : 0);
        if (done == pid) break;
        if (done < 0) return ending;
        const auto now = std::chrono::steady_clock::now();
        if (!armed && plan.from(pid)) armed = now;
        if (armed && now >= *armed + wait) {
            ::kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (armed) ending.sinceFrom = std::chrono::duration<double>(std::chrono::steady_clock::now() - *armed).count();
    ending.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    ending.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return ending;
}

// A whole run's length; ending->sinceFrom tells how much of it followed the moment `from` held.
double secondsOf(
    const std::vector<std::string>& args, const fs::path& log, Ending* ending,
    std::function<bool(pid_t)> from = [](pid_t) { return true; }) {
    const auto start = std::chrono::steady_clock::now();
    *ending = run(args, log, KillPlan{1e9, std::move(from), ""});
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Even rounds die anywhere from the start to a little past a whole run's length; odd ones within
// `stretch` seconds of the moment `from` first holds, the part that matters most, which the
// clock alone would rarely hit on a busy machine.
KillPlan killPlan(std::mt19937& random, int round, double span, std::function<bool(pid_t)> from,
                  const std::string& since, double stretch) {
    if (round % 2 == 0) return {std::uniform_real_distribution<double>(0.0, span * 1.1)(random)};
    return {std::uniform_real_distribution<double>(0.0, stretch)(random), std::move(from), since};
}

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What a kill may leave: the store's rows, read with SQLite itself after its own check.
struct StoreLook {
    std::string integrity;
    std::map<std::string, std::string> values;
};

StoreLook look(const fs::path& data) {
    StoreLook seen;
    sqlite3* db = nullptr;
    const fs::path file = data / storage::PrefsStore::kFileName;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        seen.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return seen;
    }
    const auto each = [db](const char* sql, auto&& row) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK) return false;
        while (sqlite3_step(stmt) == SQLITE_ROW) row(stmt);
        sqlite3_finalize(stmt);
        return true;
    };
    const auto text = [](sqlite3_stmt* stmt, int col) {
        const unsigned char* t = sqlite3_column_text(stmt, col);
        return t ? std::string(reinterpret_cast<const char*>(t)) : std::string("<null>");
    };
    if (!each("PRAGMA integrity_check", [&](sqlite3_stmt* s) { seen.integrity += text(s, 0); }))
        seen.integrity = std::string("cannot check: ") + sqlite3_errmsg(db);
    each("SELECT key, value FROM prefs", [&](sqlite3_stmt* s) { seen.values[text(s, 0)] = text(s, 1); });
    sqlite3_close(db);
    return seen;
}

int intOf(const StoreLook& s, const std::string& key) {
    const auto it = s.values.find(key);
    return it == s.values.end() ? 0 : std::atoi(it->second.c_str());
}

struct Entry {
    std::string name;
    std::string path;
    double length = 0;
};

// The playlist's entries in order: the clip's length and name, then the copy's address.
std::vector<Entry> entriesOf(const StoreLook& s) {
    std::vector<Entry> entries;
    const auto it = s.values.find("Playlist");
    if (it == s.values.end()) return entries;
    const nlohmann::json list = nlohmann::json::parse(it->second, nullptr, false);
    if (!list.is_array()) return entries;
    for (const nlohmann::json& e : list) {
        const auto clip = e.find("audioClip");
        const auto url = e.find("url");
        if (clip == e.end() || !clip->is_object() || url == e.end() || !url->is_string()) continue;
        const std::string address = url->get<std::string>();
        if (address.rfind("file://", 0) != 0) continue;
        entries.push_back(Entry{clip->value("name", std::string()), address.substr(7), clip->value("length", 0.0)});
    }
    return entries;
}

// Every key stored before the round is still there.
std::string keysKept(const StoreLook& before, const StoreLook& after) {
    std::string lost;
    for (const auto& [key, value] : before.values)
        if (after.values.count(key) == 0) lost += " " + key;
    return lost.empty() ? "" : "lost keys:" + lost;
}

// The round's fixtures: a folder of real WAV and MP3 files, three of them a few MB.
struct Track {
    std::string name;
    int format;
    double seconds;
};

const std::vector<Track>& folderTracks() {
    constexpr int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    constexpr int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    static const std::vector<Track> tracks{
        {"a-long.wav", wav, 30}, {"b.wav", wav, 1}, {"c.mp3", mp3, 2}, {"d.wav", wav, 1},
        {"e-long.wav", wav, 25}, {"f.mp3", mp3, 2}, {"g.wav", wav, 1}, {"h.wav", wav, 1},
        {"i-long.wav", wav, 20}, {"j.wav", wav, 1}, {"k.mp3", mp3, 2}, {"l.wav", wav, 1},
    };
    return tracks;
}

void writeTrack(const fs::path& file, const Track& t) {
    const auto frames = static_cast<std::size_t>(t.seconds * 44100);
    ASSERT_TRUE(audio_test::AudioTestFiles::write(file.string(), t.format, 2, 44100,
                                                  audio_test::AudioTestFiles::sine(2, 44100, frames, 330.0, 0.3)))
        << file;
}

std::string join(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// Files in the data folder named as one of the tracks must be whole copies of it; a kill may
// leave a copy without an entry, never a short one under the track's name.
using Sources = std::map<std::string, fs::path>;  // a track's name, its file

std::string copiesWhole(const fs::path& data, const Sources& sources) {
    std::string problems;
    for (const auto& [name, source] : sources) {
        const fs::path copy = data / name;
        if (fs::exists(copy) && slurp(copy) != slurp(source))
            problems += " " + name + " (" + std::to_string(fs::file_size(copy)) + " of " +
                        std::to_string(fs::file_size(source)) + " bytes)";
    }
    return problems.empty() ? "" : "not whole:" + problems;
}

// The entries of `before` open `after` in the same order, each entry names a whole copy in the
// data folder, and no track has two entries.
std::string playlistKept(const std::vector<Entry>& before, const std::vector<Entry>& after, const fs::path& data,
                         const Sources& sources) {
    if (after.size() < before.size()) return "the playlist shrank from " + std::to_string(before.size());
    std::map<std::string, int> seen;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const Entry& e = after[i];
        if (i < before.size() && (e.name != before[i].name || e.path != before[i].path))
            return "entry " + std::to_string(i) + " became " + e.name;
        if (++seen[e.name] > 1) return e.name + " is in the playlist twice";
        if (fs::path(e.path) != data / e.name) return e.name + " names " + e.path;
        if (!fs::exists(e.path)) return e.name + " names a missing copy";
        if (sources.count(e.name) == 0) return e.name + " is no track of this test";
        if (slurp(e.path) != slurp(sources.at(e.name))) return e.name + " names a short copy";
    }
    return "";
}

class KillAnywhereProgramTest : public ::testing::Test {
protected:
    void SetUp() override { std::printf("kill seed %u (KESTROVA_KILL_SEED replays it)\n", seed_); }
    const unsigned seed_ = killSeed();
    std::mt19937 random_{seed_};
};

// A folder of a dozen tracks is imported over and over, killed anywhere from the start-up to the
// last copy's entry. Before each round the playlist is put back to its one first track while the
// copies stay, so every round finds copies that no entry names and must replace them.
TEST_F(KillAnywhereProgramTest, AFolderImportKilledAnywhereLosesNothingAndCanBeRepeated) {
    const fs::path dir = scratch("import");
    const fs::path data = dir / "data";
    const fs::path sources = dir / "Album";
    const fs::path first = dir / "First";
    fs::create_directories(sources);
    fs::create_directories(first);
    for (const Track& t : folderTracks()) writeTrack(sources / t.name, t);
    writeTrack(first / "first.wav", {"first.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1.5});
    const fs::path log = dir / "program.log";
    const std::vector<std::string> openFolder{"wait 2.2",
                                              "press **/MusicButton",
                                              "frames 2",
                                              "expect shown **/Music Panel",
                                              "press **/ImportFolderButton",
                                              "frames 2",
                                              "dialog pick " + sources.string(),
                                              "wait 0.1",
                                              "settle",
                                              "frames 2"};

    // A first run: the privacy notice, then one track of its own, which every round must keep.
    std::ofstream(dir / "setup.txt") << join({"wait 2.2", "press **/AcceptButton", "frames 40", "press **/MusicButton",
                                              "frames 2", "press **/ImportFileButton", "frames 2",
                                              "dialog pick " + (first / "first.wav").string(), "settle",
                                              "expect text **/Item0/Name \"first.wav\""});
    const Ending setup = run({"--data-dir", data.string(), "--scenario", (dir / "setup.txt").string()}, log);
    ASSERT_EQ(setup.exitCode, 0) << slurp(log);
    const std::string firstList = look(data).values["Playlist"];
    ASSERT_EQ(entriesOf(look(data)).size(), 1u) << firstList;

    // A copy of this run's own (the ones of killed runs wait there until it removes them).
    const auto copyUnderWay = [&](pid_t pid) {
        const std::string own = ".import-" + std::to_string(pid) + "-";
        std::error_code ec;
        for (fs::directory_iterator it(data, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().filename().string().rfind(own, 0) == 0) return true;
        return false;
    };
    // How long a whole run and its copies take here, so the kills spread over them.
    std::ofstream(dir / "import.txt") << join(openFolder);
    const std::vector<std::string> importArgs{"--data-dir", data.string(), "--scenario", (dir / "import.txt").string()};
    Ending whole;
    const double span = secondsOf(importArgs, log, &whole, copyUnderWay);
    ASSERT_EQ(whole.exitCode, 0) << slurp(log);
    ASSERT_GT(whole.sinceFrom, 0) << "no copy was seen under way";
    ASSERT_EQ(entriesOf(look(data)).size(), 1 + folderTracks().size());
    const auto putBackFirstTrack = [&] {
        const auto store = storage::PrefsStore::open(data);
        return store->setString("Playlist", firstList);
    };

    Sources sourcesWithFirst{{"first.wav", first / "first.wav"}};
    for (const Track& t : folderTracks()) sourcesWithFirst[t.name] = sources / t.name;

    int killedMidImport = 0;
    for (int round = 0; round < kRounds; ++round) {
        ASSERT_TRUE(putBackFirstTrack());
        const StoreLook before = look(data);
        // The odd rounds aim at the copies: from the first one's start to a little past the end.
        const KillPlan plan =
            killPlan(random_, round, span, copyUnderWay, "the first copy began", whole.sinceFrom * 1.2);
        const Ending ending = run(importArgs, log, plan);
        const StoreLook after = look(data);
        const std::size_t added = entriesOf(after).size() - std::min(entriesOf(after).size(), std::size_t{1});
        const std::string when = "round " + std::to_string(round) + ": " +
                                 (ending.killed ? "killed " : "ended before ") + std::to_string(plan.after) +
                                 " s after " + plan.since;
        std::printf("%s, %zu of %zu tracks in\n", when.c_str(), added, folderTracks().size());
        SCOPED_TRACE(when);
        if (!ending.killed) {
            ASSERT_EQ(ending.exitCode, 0) << slurp(log);
            ASSERT_EQ(added, folderTracks().size()) << slurp(log);
        }
        if (ending.killed && added > 0 && added < folderTracks().size()) ++killedMidImport;
        ASSERT_EQ(after.integrity, "ok");
        ASSERT_EQ(keysKept(before, after), "");
        ASSERT_EQ(playlistKept(entriesOf(before), entriesOf(after), data, sourcesWithFirst), "");
        ASSERT_EQ(copiesWhole(data, sourcesWithFirst), "");
    }
    EXPECT_GT(killedMidImport, 0) << "no kill landed between the first and the last track";

    // Whatever the last kill left, the folder imports whole again over the copies and plays.
    ASSERT_TRUE(putBackFirstTrack());
    std::ofstream(dir / "again.txt") << join(openFolder) << "expect text **/TrackNumber/Label \"13/13\"\n"
                                     << "expect music playing\n";
    const Ending again = run({"--data-dir", data.string(), "--scenario", (dir / "again.txt").string()}, log);
    ASSERT_EQ(again.exitCode, 0) << slurp(log);
    const std::vector<Entry> entries = entriesOf(look(data));
    ASSERT_EQ(entries.size(), 1 + folderTracks().size());
    // The unfinished copies the kills left went when the game started again.
    for (const auto& f : fs::directory_iterator(data)) EXPECT_NE(f.path().filename().string().rfind(".import-", 0), 0u);
    EXPECT_EQ(playlistKept({}, entries, data, sourcesWithFirst), "");
    for (const Track& t : folderTracks()) {
        const auto it = std::find_if(entries.begin(), entries.end(), [&](const Entry& e) { return e.name == t.name; });
        ASSERT_NE(it, entries.end()) << t.name;
        EXPECT_NEAR(it->length, t.seconds, 0.1) << t.name;
    }
}

// A level played by the bot, killed anywhere in the drive or its pay-out: the coins and the
// level reached never go back, and they move together. Each round starts with the level not yet
// reached, so each pay-out also moves the level.
TEST_F(KillAnywhereProgramTest, ALevelKilledAnywherePaysWholeOrNotAtAll) {
    const fs::path dir = scratch("level");
    const fs::path data = dir / "data";
    const fs::path log = dir / "program.log";
    constexpr int level = 3;
    const std::vector<std::string> args{"--data-dir", data.string(), "--autopilot", "snow:" + std::to_string(level)};
    Ending whole;
    const double span = secondsOf(args, log, &whole);
    ASSERT_EQ(whole.exitCode, 0) << slurp(log);

    const auto storeWritten = [&](pid_t) {
        std::error_code ec;
        const auto size = fs::file_size(data / (std::string(storage::PrefsStore::kFileName) + "-wal"), ec);
        return !ec && size > 0;
    };
    int killedPaid = 0;
    int killedUnpaid = 0;
    for (int round = 0; round < kRounds; ++round) {
        {
            const auto store = storage::PrefsStore::open(data);
            ASSERT_TRUE(store->setInt("levels_snow", level - 1));
        }
        const StoreLook before = look(data);
        // The odd rounds aim at the pay-out, the first write to the store's log in a run.
        const KillPlan plan = killPlan(random_, round, span, storeWritten, "the first store write began", 0.003);
        const Ending ending = run(args, log, plan);
        const StoreLook after = look(data);
        const int coins = intOf(before, "totalscore");
        const int reached = intOf(before, "levels_snow");
        const bool paid = intOf(after, "totalscore") != coins;
        const std::string when = "round " + std::to_string(round) + ": " +
                                 (ending.killed ? "killed " : "ended before ") + std::to_string(plan.after) +
                                 " s after " + plan.since;
        std::printf("%s, %s\n", when.c_str(), paid ? "paid" : "not paid");
        SCOPED_TRACE(when);
        if (!ending.killed) {
            ASSERT_EQ(ending.exitCode, 0) << slurp(log);
        }
        if (ending.killed) ++(paid ? killedPaid : killedUnpaid);
        ASSERT_EQ(after.integrity, "ok");
        ASSERT_EQ(keysKept(before, after), "");
        ASSERT_EQ(intOf(after, "totalscore"), paid ? coins + 500 * level : coins);
        ASSERT_EQ(intOf(after, "levels_snow"), paid ? level : reached);
        if (!ending.killed) {
            EXPECT_TRUE(paid) << slurp(log);
        }
    }
    EXPECT_GT(killedPaid, 0) << "no kill landed after a pay-out";
    EXPECT_GT(killedUnpaid, 0) << "no kill landed before a pay-out";
}

}  // namespace
