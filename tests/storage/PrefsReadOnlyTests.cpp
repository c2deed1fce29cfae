/*
 * Checks what a store does when it cannot save: values that can be read stay readable, writes are
 * refused, and the files are left as found unless a damaged one can be moved aside. Each case
 * prepares a folder in one of four starting states, then restricts it by file modes, by a limit on
 * file growth or by opening it for reading only. A store is then opened and summed up as one line
 * of text, which is compared whole with the expected line. File names and bytes taken beforehand
 * are compared afterwards, so the snapshots must come before the store is opened.
 */
#include "platform/storage/PrefsStore.h"

#include "platform/core/LogCapture.h"
#include "tests/storage/ChildProcess.h"
#include "tests/storage/RawDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace storage {
namespace {

namespace fs = std::filesystem;
using core::LogCapture;
using core::LogLevel;
using storage_test::ChildOptions;
using storage_test::inChild;
using storage_test::openToEveryone;
using storage_test::RawDatabase;
using testing_support::TempFolder;

constexpr const char* kFolderReadOnly = "The data folder is read-only: changes cannot be saved.";
constexpr const char* kFileReadOnly = "The saved progress file is read-only: changes cannot be saved.";
constexpr const char* kDiskFull = "The disk is full: changes cannot be saved.";

// A file that cannot be opened reads as an empty string. A WAL that is missing both before and
// after therefore compares equal, with no special case.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What the player's progress was before the folder became unwritable.
enum class Before {
    Nothing,  // no prefs file at all
    Closed,   // laps = 3, name = "old", closed cleanly: everything in the main file
    Killed,   // as Closed, then late = 7 by a game killed before closing: in the WAL only
    Damaged,  // random bytes
};

// Builds the starting state step by step: Killed first does all that Closed does, then adds its
// own write. The ASSERT macros return from this function only, so after a failed setup the caller
// still runs its case, with the failure already recorded.
void prepare(const fs::path& folder, Before before) {
    fs::create_directories(folder);
    if (before == Before::Nothing) return;
    if (before == Before::Damaged) {
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        std::mt19937 gen(9);
        std::string bytes(8192, '\0');
        for (char& c : bytes) c = static_cast<char>(gen());
        std::ofstream(folder / "prefs.sqlite3", std::ios::binary) << bytes;
        return;
    }
    {
        // The scope closes the last connection, at which point SQLite moves the WAL's content into
        // the main file.
        const auto store = PrefsStore::open(folder);
        ASSERT_TRUE(store->setInt("laps", 3));
        ASSERT_TRUE(store->setString("name", "old"));
    }
    if (before == Before::Killed) {
        // The string returned by the lambda is the child's report. A successful write leaves
        // through _exit before returning one, so an empty report means success and "not written"
        // means failure.
        const std::string report = inChild([&] {
            const auto store = PrefsStore::open(folder);
            if (!store->setInt("late", 7)) return std::string("not written");
            _exit(0);  // no close, no checkpoint: the WAL and its index stay behind
        });
        ASSERT_EQ(report, "");
        // The killed cases prove nothing unless the late value is really still in a WAL, so both
        // files are checked here.
        ASSERT_TRUE(fs::exists(folder / "prefs.sqlite3-wal"));
        ASSERT_TRUE(fs::exists(folder / "prefs.sqlite3-shm"));
    }
}

// Everything a player would notice about a store, on one line.
std::string describe(PrefsStore& store, const LogCapture& opening) {
    // Counted before any write is tried, so errors from the writes below cannot pass for opening
    // errors.
    const int openErrors = opening.count(LogLevel::Error);
    const LogCapture writing;
    const bool set = store.setInt("laps", 9);
    const bool sets = store.setInts({{"laps", 9}, {"late", 9}});
    bool more = false;
    // setString stands on the left of ||, so it runs all 50 times even after a success, and one
    // success is enough to set more. With the two calls above, a refusing store gets 52 attempts,
    // and writeLines=0 means that none of them logged anything.
    for (int i = 0; i < 50; ++i) more = store.setString("name", "new") || more;
    // The values are read after the attempts. A store that refuses must still show laps=3, not the
    // 9 it was just offered, in its memory as well as in its file.
    return "writable=" + std::to_string(store.writable()) + " reason=" + store.readOnlyReason() +
           " laps=" + std::to_string(store.getInt("laps", -1)) + " late=" + std::to_string(store.getInt("late", -1)) +
           " name=" + store.getString("name", "-") + " set=" + std::to_string(set || sets || more) +
           " openErrors=" + std::to_string(openErrors) + " writeLines=" + std::to_string(writing.lines().size());
}

// The folder's files by name; a damaged copy without its date. SQLite's index and an empty WAL
// that a reader may leave in a folder it can write are not counted: they hold nothing.
std::string files(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        if (name == "prefs.sqlite3-shm" || (name == "prefs.sqlite3-wal" && fs::file_size(entry.path()) == 0)) continue;
        // Cuts the name at the marker and puts back a fixed ending, so that the result does not
        // depend on when the file was moved.
        if (name.find(".corrupt-") != std::string::npos) name = name.substr(0, name.find(".corrupt-")) + ".corrupt";
        names.push_back(name);
    }
    // directory_iterator gives no fixed order, so the names are sorted to make two listings
    // comparable.
    std::sort(names.begin(), names.end());
    std::string text;
    for (const std::string& n : names) text += (text.empty() ? "" : " ") + n;
    return text;
}

TEST(PrefsReadOnlyTest, AnUnwritableStoreKeepsItsValuesReadable) {
    struct Case {
        const char* name;
        Before before;
        fs::perms folderMode, fileMode;
        std::string expected;
    };
    const auto ro = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    // A folder needs its execute bits for files inside to be opened by name. With read and execute
    // but no write, existing files can be reached but none can be made, renamed or removed.
    const auto rx = ro | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
    const auto all = fs::perms::all;
    // One error when opening and silence afterwards: the refusal is logged once, not again for
    // each write.
    const std::string unchanged = " set=0 openErrors=1 writeLines=0";
    const Case cases[] = {
        {"read-only folder", Before::Closed, rx, ro,
         "writable=0 reason=" + std::string(kFolderReadOnly) + " laps=3 late=-1 name=old" + unchanged},
        {"read-only folder after a kill", Before::Killed, rx, ro,
         "writable=0 reason=" + std::string(kFolderReadOnly) + " laps=3 late=7 name=old" + unchanged},
        {"read-only file", Before::Closed, all, ro,
         "writable=0 reason=" + std::string(kFileReadOnly) + " laps=3 late=-1 name=old" + unchanged},
        {"read-only files after a kill", Before::Killed, all, ro,
         "writable=0 reason=" + std::string(kFileReadOnly) + " laps=3 late=7 name=old" + unchanged},
        {"read-only folder with no file yet", Before::Nothing, rx, ro,
         "writable=0 reason=" + std::string(kFolderReadOnly) + " laps=-1 late=-1 name=-" + unchanged},
        // Moving it aside would need the folder: it stays as found, and nothing is read from it.
        {"damaged file in a read-only folder", Before::Damaged, rx, ro,
         "writable=0 reason=" + std::string(kFolderReadOnly) + " laps=-1 late=-1 name=-" + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        const fs::path folder = tmp / "data";
        prepare(folder, c.before);
        // Taken before the modes change and before the store is opened, as the reference for the
        // checks at the end of the case.
        const std::string mainBytes = readBytes(folder / "prefs.sqlite3");
        const std::string walBytes = readBytes(folder / "prefs.sqlite3-wal");
        const std::string filesBefore = files(folder);
        openToEveryone(tmp.path().string());
        for (const auto& entry : fs::directory_iterator(folder)) fs::permissions(entry.path(), c.fileMode);
        fs::permissions(folder, c.folderMode);

        EXPECT_EQ(inChild(
                      [&] {
                          // The capture has to exist before the store is opened, or the opening
                          // error would be missed.
                          const LogCapture opening;
                          const auto store = PrefsStore::open(folder);
                          return describe(*store, opening);
                      },
                      ChildOptions{true, std::nullopt}),
                  c.expected);

        fs::permissions(folder, all);
        EXPECT_EQ(files(folder), filesBefore) << "nothing moved, made or removed";
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing the binary content of both
        // files.
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3") == mainBytes);
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3-wal") == walBytes);
    }
}

TEST(PrefsReadOnlyTest, AFullDiskAtOpenReadsWhatIsThere) {
    struct Case {
        const char* name;
        Before before;
        std::string expected;
    };
    const std::string full = "writable=0 reason=" + std::string(kDiskFull);
    // Also the growth limit allows no write to the main file to go through, hence set=0.
    const std::string unchanged = " set=0 openErrors=1 writeLines=0";
    // After a kill the WAL cannot be read without room for its index: the main file is read,
    // and the WAL is kept for a run with room.
    const Case cases[] = {
        {"no file yet", Before::Nothing, full + " laps=-1 late=-1 name=-" + unchanged},
        {"a closed file", Before::Closed, full + " laps=3 late=-1 name=old" + unchanged},
        {"a file left by a kill", Before::Killed, full + " laps=3 late=-1 name=old" + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        const fs::path folder = tmp / "data";
        prepare(folder, c.before);
        const std::string mainBytes = readBytes(folder / "prefs.sqlite3");
        const std::string walBytes = readBytes(folder / "prefs.sqlite3-wal");
        // No file may grow at all: the first byte any write adds fails, as on a full disk.
        EXPECT_EQ(inChild(
                      [&] {
                          const LogCapture opening;
                          const auto store = PrefsStore::open(folder);
                          return describe(*store, opening);
                      },
                      ChildOptions{false, 0}),
                  c.expected);
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3") == mainBytes);
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3-wal") == walBytes);
        // The listing is not compared in full here, because a file may still be created with
        // length zero. What must not happen is that a lack of space is taken for damage and the
        // file is moved aside.
        EXPECT_EQ(files(folder).find(".corrupt"), std::string::npos);
        // Nothing was saved in this case, so there are no values to look for.
        if (c.before == Before::Nothing) continue;
        // With room again, nothing is lost.
        const auto store = PrefsStore::open(folder);
        EXPECT_TRUE(store->writable());
        // The killed case gave late=-1 under the limit and must give 7 now, which shows that the
        // WAL was kept and is read again.
        EXPECT_EQ(store->getInt("late", -1), c.before == Before::Killed ? 7 : -1);
        EXPECT_EQ(store->getInt("laps", -1), 3);
    }
}

// The counterpart of the damaged file in a read-only folder. Renaming needs write permission on
// the folder, not on the file, so here the damaged file can be moved aside and a new one started.
// The store is then writable: laps, late and name show the values describe has just written, and
// the one opening error is the only trace in the log.
TEST(PrefsReadOnlyTest, AReadOnlyFileIsMovedAsideOnlyWhenDamaged) {
    const TempFolder tmp;
    const fs::path folder = tmp / "data";
    prepare(folder, Before::Damaged);
    const std::string damaged = readBytes(folder / "prefs.sqlite3");
    openToEveryone(tmp.path().string());
    fs::permissions(folder / "prefs.sqlite3", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    EXPECT_EQ(inChild(
                  [&] {
                      const LogCapture opening;
                      const auto store = PrefsStore::open(folder);
                      return describe(*store, opening);
                  },
                  ChildOptions{true, std::nullopt}),
              "writable=1 reason= laps=9 late=9 name=new set=1 openErrors=1 writeLines=0");
    EXPECT_EQ(files(folder), "prefs.sqlite3 prefs.sqlite3.corrupt");
    // The moved file's full name is not known here, so it is found as whatever is not the main
    // file. This relies on the child having closed its store, since a leftover WAL or index would
    // be compared with the damaged bytes too.
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename() != "prefs.sqlite3") {
            EXPECT_TRUE(readBytes(entry.path()) == damaged);
        }
    }
}

TEST(PrefsReadOnlyTest, OpeningForReadingWritesNothing) {
    struct Case {
        const char* name;
        Before before;
        std::string expected;
    };
    // The reason is the text handed to openReadOnly, returned unchanged. No mode or limit is set
    // in this test, so the refusal comes from the way the store is opened.
    const std::string refused = "writable=0 reason=Nothing is saved here.";
    const std::string unchanged = " set=0 openErrors=1 writeLines=0";
    const Case cases[] = {
        {"no file", Before::Nothing, refused + " laps=-1 late=-1 name=-" + unchanged},
        {"a closed file", Before::Closed, refused + " laps=3 late=-1 name=old" + unchanged},
        {"a file left by a kill", Before::Killed, refused + " laps=3 late=7 name=old" + unchanged},
        // Kept as found: moving it is a change too.
        {"a damaged file", Before::Damaged, refused + " laps=-1 late=-1 name=-" + unchanged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        const fs::path folder = tmp / "data";
        prepare(folder, c.before);
        const std::string mainBytes = readBytes(folder / "prefs.sqlite3");
        const std::string walBytes = readBytes(folder / "prefs.sqlite3-wal");
        const std::string filesBefore = files(folder);
        {
            // The scope closes the store before the files are compared. Closing is when SQLite
            // would normally copy the WAL into the main file and delete it, so a check made while
            // the store was open could miss that change.
            const LogCapture opening;
            const auto store = PrefsStore::openReadOnly(folder, "Nothing is saved here.");
            EXPECT_EQ(describe(*store, opening), c.expected);
        }
        EXPECT_EQ(files(folder), filesBefore);
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3") == mainBytes);
        EXPECT_TRUE(readBytes(folder / "prefs.sqlite3-wal") == walBytes);
    }
}

}  // namespace
}  // namespace storage
