/*
 * Checks what PrefsStore::open does when prefs.sqlite3 or its folder cannot be used, and what a
 * refused write leaves behind. The damage tests put a bad file in a temporary folder, open a store
 * there, then look at the renamed copy, the log and a round trip of values. A LogCapture is
 * created just before the calls whose messages matter, so that setup does not add to its counts.
 * Stores are closed before their folder is opened again, so the second open reads what reached the
 * disk.
 */
#include "platform/storage/PrefsStore.h"

#include "platform/core/LogCapture.h"
#include "tests/storage/RawDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace storage {
namespace {

namespace fs = std::filesystem;
using core::LogCapture;
using core::LogLevel;
using storage_test::RawDatabase;
using testing_support::TempFolder;

// A file that cannot be opened reads as an empty string.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces what the file held. The temporary stream is flushed and closed at the end of the
// statement, so the next line already sees the bytes on disk.
void writeBytes(const fs::path& file, const std::string& bytes) { std::ofstream(file, std::ios::binary) << bytes; }

// The standard fixes the output of mt19937 for a given seed, so a case sees the same bytes in each
// run. Different seeds keep the contents of two files apart.
std::string randomBytes(size_t size, unsigned seed) {
    std::mt19937 gen(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(gen());
    return bytes;
}

// Empty text is refused, so a name that ends in a bare "-" does not pass as one with a counter.
bool digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "prefs.sqlite3.corrupt-YYYYMMDD-HHMMSS", with "-N" after it when that name was taken.
bool isDamagedCopyName(std::string_view name) {
    constexpr std::string_view prefix = "prefs.sqlite3.corrupt-";
    if (name.substr(0, prefix.size()) != prefix) return false;
    name.remove_prefix(prefix.size());
    // The length is tested first because name[8] and the substr calls need it: 8 digits, a dash
    // and 6 digits make 15 characters.
    if (name.size() < 15 || !digits(name.substr(0, 8)) || name[8] != '-' || !digits(name.substr(9, 6))) return false;
    name.remove_prefix(15);
    // A rest of "-2" passes and "-wal" does not, so the WAL moved along with a damaged copy is not
    // counted as a second copy.
    return name.empty() || (name[0] == '-' && digits(name.substr(1)));
}

// The damaged copies in folder, in name order.
std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (isDamagedCopyName(entry.path().filename().string())) found.push_back(entry.path());
    // directory_iterator gives entries in no particular order.
    std::sort(found.begin(), found.end());
    return found;
}

// A real prefs file of about fifty pages, closed so that everything is in the main file.
void writeRealDatabase(const fs::path& file) {
    const auto store = PrefsStore::open(file.parent_path());
    // 200 values of 1000 bytes come to about 49 pages of 4096 bytes, well over the four that the
    // damaged-page case needs. A failed assertion leaves only this helper, not the test that
    // called it.
    for (int i = 0; i < 200; ++i) ASSERT_TRUE(store->setString("key " + std::to_string(i), std::string(1000, 'v')));
}

// Opens the folder twice: the first store writes a value and closes, the second has to find it in
// the file.
void expectWorkingStore(const fs::path& folder) {
    {
        const auto store = PrefsStore::open(folder);
        ASSERT_TRUE(store->persistent());
        EXPECT_TRUE(store->setInt("after recovery", 5));
    }
    // Created after the first store is closed, so only the second open and its read are counted.
    const LogCapture capture;
    const auto store = PrefsStore::open(folder);
    EXPECT_EQ(store->getInt("after recovery"), 5);
    EXPECT_EQ(capture.count(LogLevel::Error), 0) << "the new file must open cleanly";
}

TEST(PrefsRecoveryTest, DamagedFileIsMovedAsideAndANewStoreStarts) {
    struct Case {
        const char* name;
        // Creates the bad file at the given path. Stores and connections used for that are closed
        // when it returns, so the open under test has the file to itself.
        std::function<void(const fs::path& file)> damage;
        // Bytes to place in the WAL file; nullopt means that no WAL is written and that the moved
        // copy must have none either.
        std::optional<std::string> walBytes;
    };
    const Case cases[] = {
        {"random bytes", [](const fs::path& file) { writeBytes(file, randomBytes(8192, 1)); }, std::nullopt},
        {"truncated database",
         [](const fs::path& file) {
             writeRealDatabase(file);
             // The header sits in the first half and survives, but the file now ends long before
             // the pages that the database refers to.
             fs::resize_file(file, fs::file_size(file) / 2);
         },
         std::nullopt},
        {"database with a damaged page",
         [](const fs::path& file) {
             writeRealDatabase(file);
             // A leaf page's cell-content offset now points into its cells. Header and schema
             // still read fine; only an integrity check notices.
             std::string bytes = readBytes(file);
             const size_t page = 4096;
             ASSERT_GT(bytes.size(), 4 * page);
             // Pages count from 1, so offset 3 * 4096 = 12288 starts page 4. Bytes 5 and 6 of its
             // header hold the offset, high byte first: 0x0f70 is 3952, which leaves 144 bytes to
             // the end of the page, less than a single 1000-byte value.
             bytes[3 * page + 5] = '\x0f';
             bytes[3 * page + 6] = '\x70';
             writeBytes(file, bytes);
         },
         std::nullopt},
        {"prefs table of another layout",
         [](const fs::path& file) {
             // SQLite finds nothing wrong with this file; only the key and value columns differ
             // from what the store uses. It has to be moved aside with its row intact.
             RawDatabase(file).exec(
                 "CREATE TABLE prefs(key INTEGER PRIMARY KEY, value TEXT);"
                 "INSERT INTO prefs VALUES(1, 'foreign')");
         },
         std::nullopt},
        {"prefs value column with a type",
         [](const fs::path& file) {
             // A column declared INTEGER turns the text '5' into the number 5 on insert, so the
             // store could no longer tell strings from integers.
             RawDatabase(file).exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER)");
         },
         std::nullopt},
        {"prefs names an index",
         [](const fs::path& file) { RawDatabase(file).exec("CREATE TABLE t(a); CREATE INDEX prefs ON t(a)"); },
         std::nullopt},
        {"random bytes with a WAL beside", [](const fs::path& file) { writeBytes(file, randomBytes(4096, 2)); },
         randomBytes(5000, 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        const fs::path file = tmp / "prefs.sqlite3";
        c.damage(file);
        // SQLite looks for a WAL under the database's full name plus "-wal". It is written after
        // the damage step, so nothing done there can replace it.
        if (c.walBytes) writeBytes(tmp / "prefs.sqlite3-wal", *c.walBytes);
        // Read before the open, which moves this file away and starts a new one under the same
        // name.
        const std::string original = readBytes(file);

        const LogCapture capture;
        auto store = PrefsStore::open(tmp.path());
        EXPECT_TRUE(store->persistent());
        const std::vector<fs::path> aside = movedAside(tmp.path());
        // Stops the test here if nothing was moved, since aside[0] is used below.
        ASSERT_EQ(aside.size(), 1u);
        // Comparing inside EXPECT_TRUE keeps thousands of binary bytes out of a failure message.
        EXPECT_TRUE(readBytes(aside[0]) == original) << "the moved file must hold the damaged bytes unchanged";
        if (c.walBytes) {
            // The WAL has to take the copy's new name too. That keeps the pair together and leaves
            // no stale WAL beside the new database.
            EXPECT_TRUE(readBytes(aside[0].string() + "-wal") == *c.walBytes);
        } else {
            // Scratch files SQLite made while finding the damage are not the player's data.
            EXPECT_FALSE(fs::exists(aside[0].string() + "-wal"));
            EXPECT_FALSE(fs::exists(aside[0].string() + "-shm"));
        }
        EXPECT_TRUE(capture.contains(LogLevel::Error, aside[0].string()));
        EXPECT_TRUE(capture.contains(LogLevel::Error, file.string()));
        EXPECT_TRUE(store->setInt("fresh", 1));
        EXPECT_EQ(store->getInt("fresh"), 1);
        // Closes the store first, so that the opens in expectWorkingStore depend on the file
        // alone.
        store.reset();
        expectWorkingStore(tmp.path());
        // Still one copy after two more opens: the new file was not itself taken for damaged.
        EXPECT_EQ(movedAside(tmp.path()).size(), 1u);
    }
}

TEST(PrefsRecoveryTest, EveryDamagedFileIsKeptUnderItsOwnName) {
    const TempFolder tmp;
    const LogCapture capture;
    const std::string first = randomBytes(2048, 4), second = randomBytes(2048, 5);
    writeBytes(tmp / "prefs.sqlite3", first);
    // The returned store is destroyed at the end of this statement, so its file is closed before
    // the next line overwrites it.
    PrefsStore::open(tmp.path());
    writeBytes(tmp / "prefs.sqlite3", second);
    const auto store = PrefsStore::open(tmp.path());
    EXPECT_TRUE(store->persistent());

    const std::vector<fs::path> aside = movedAside(tmp.path());
    ASSERT_EQ(aside.size(), 2u);
    // Both moves usually fall in the same second; the second name then takes a counter.
    std::vector<std::string> contents = {readBytes(aside[0]), readBytes(aside[1])};
    // Both lists are sorted, so the check holds whichever copy got which name.
    std::sort(contents.begin(), contents.end());
    std::vector<std::string> expected = {first, second};
    std::sort(expected.begin(), expected.end());
    EXPECT_TRUE(contents == expected);
}

TEST(PrefsRecoveryTest, UnusableFolderOrFileGivesAnInMemoryStore) {
    const TempFolder tmp;
    writeBytes(tmp / "file", "x");
    // A directory takes the place of the database file, so the folder is usable but the file in it
    // cannot be opened.
    fs::create_directories(tmp / "file-is-a-folder/prefs.sqlite3");
    struct Case {
        fs::path folder;
        // The path the error has to mention: the folder when that is the obstacle, the database
        // file when the folder itself is fine.
        std::string named;
    };
    const Case cases[] = {
        {tmp / "file/kestrova", (tmp / "file/kestrova").string()},
        {tmp / "file", (tmp / "file").string()},
        {tmp / "file-is-a-folder", (tmp / "file-is-a-folder/prefs.sqlite3").string()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.string());
        const LogCapture capture;
        const auto store = PrefsStore::open(c.folder);
        EXPECT_FALSE(store->persistent());
        EXPECT_TRUE(store->file().empty());
        EXPECT_TRUE(capture.contains(LogLevel::Error, c.named));
        EXPECT_TRUE(store->setInt("still works", 3));
        EXPECT_EQ(store->getInt("still works"), 3);
    }
    // What stood in the way must stay as it was: the plain file keeps its content, and the
    // directory is not moved aside as if it were a damaged database.
    EXPECT_EQ(readBytes(tmp / "file"), "x");
    EXPECT_TRUE(fs::is_directory(tmp / "file-is-a-folder/prefs.sqlite3"));
    EXPECT_TRUE(movedAside(tmp / "file-is-a-folder").empty());
}

TEST(PrefsRecoveryTest, FailedWriteReturnsFalseAndKeepsTheOldValue) {
    struct Case {
        const char* name;
        // restrict and lift are run before and after the failing write; message is a part of
        // SQLite's own error text that the log must carry.
        std::string restrict, lift, message;
    };
    // Root ignores file permissions, so the connection itself refuses or runs out of room
    // (SQLite clamps max_page_count to the current size: no page can be added).
    const Case cases[] = {
        {"read-only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", "readonly"},
        {"disk full", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1000000", "full"},
    };
    // 100 KiB needs about 25 pages of 4096 bytes, so it cannot fit into space left in existing
    // pages and the "disk full" case has to fail.
    const std::string big(100 * 1024, 'b');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        auto store = PrefsStore::open(tmp.path());
        ASSERT_TRUE(store->setString("name", "old"));
        ASSERT_TRUE(store->setInt("laps", 3));

        sqlite3* db = store->connectionForTests();
        ASSERT_EQ(sqlite3_exec(db, c.restrict.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        {
            const LogCapture capture;
            EXPECT_FALSE(store->setString("name", big));
            // Read back here and again after reopening, so the rejected value may remain neither
            // in the running store nor in the file.
            EXPECT_EQ(store->getString("name", ""), "old");
            EXPECT_TRUE(capture.contains(LogLevel::Error, "\"name\""));
            EXPECT_TRUE(capture.contains(LogLevel::Error, c.message));
        }
        ASSERT_EQ(sqlite3_exec(db, c.lift.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(store->setInt("laps", 4)) << "the store works again once writes are possible";

        // Assigning straight away would open the second store while the first still held the file.
        store.reset();
        store = PrefsStore::open(tmp.path());
        EXPECT_EQ(store->getString("name", ""), "old");
        EXPECT_EQ(store->getInt("laps"), 4);
    }
}

}  // namespace
}  // namespace storage
