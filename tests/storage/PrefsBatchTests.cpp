/*
 * Checks that setInts stores a group of integers as one unit: either every pair is kept or none
 * is. Batches are made to fail by a connection that refuses writes, by a page limit and by a
 * second connection holding the write lock. After each failure the old values must still be
 * readable, and the same store must accept a batch once the obstacle is gone. Files are also read
 * through a separate raw connection, which bypasses the store.
 */
#include "platform/storage/PrefsStore.h"

#include "platform/core/LogCapture.h"
#include "tests/storage/RawDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

namespace storage {
namespace {

using core::LogCapture;
using core::LogLevel;
using storage_test::RawDatabase;
using testing_support::TempFolder;

TEST(PrefsBatchTest, AllValuesAreStoredAsIntegersAndSurviveReopening) {
    const TempFolder tmp;
    {
        const auto store = PrefsStore::open(tmp.path());
        ASSERT_TRUE(store->setInt("coins", 5000));
        const LogCapture capture;
        EXPECT_TRUE(store->setInts({{"coins", 2000}, {"car2", 2}, {"levels_snow", 3}}));
        // An empty batch counts as a success and logs nothing.
        EXPECT_TRUE(store->setInts({}));
        EXPECT_EQ(capture.lines().size(), 0u);
        EXPECT_EQ(store->getInt("coins"), 2000);
    }
    {
        // The store above is closed by its scope first. typeof shows the type SQLite really
        // stored, which getInt alone would not reveal.
        RawDatabase raw(tmp / "prefs.sqlite3");
        EXPECT_EQ(raw.query("SELECT group_concat(key || '=' || value || ':' || typeof(value), ' ') FROM "
                            "(SELECT * FROM prefs ORDER BY key)"),
                  "car2=2:integer coins=2000:integer levels_snow=3:integer");
    }
    const auto store = PrefsStore::open(tmp.path());
    EXPECT_EQ(store->getInt("coins"), 2000);
    EXPECT_EQ(store->getInt("car2"), 2);
    EXPECT_EQ(store->getInt("levels_snow"), 3);
}

TEST(PrefsBatchTest, ABatchThatFailsKeepsEveryOldValue) {
    struct Case {
        const char* name;
        std::string restrict, lift, message;
    };
    // As in the single-write failures: the connection refuses, or has no page to add. The
    // first pair of each batch fits; only the second needs room, so a batch that committed
    // pair by pair would keep the first.
    const Case cases[] = {
        {"read-only", "PRAGMA query_only = 1", "PRAGMA query_only = 0", "readonly"},
        {"disk full", "PRAGMA max_page_count = 1", "PRAGMA max_page_count = 1000000", "full"},
    };
    // At SQLite's default page size of 4096 bytes this key alone fills 25 pages, more than the
    // free space of a small file can hold.
    const std::string longKey(100 * 1024, 'k');
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder tmp;
        auto store = PrefsStore::open(tmp.path());
        ASSERT_TRUE(store->setInts({{"totalscore", 5000}, {"car1", 0}}));

        sqlite3* db = store->connectionForTests();
        ASSERT_EQ(sqlite3_exec(db, c.restrict.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        {
            const LogCapture capture;
            EXPECT_FALSE(store->setInts({{"totalscore", 2000}, {"car1", 2}, {longKey, 1}}));
            EXPECT_EQ(store->getInt("totalscore"), 5000);
            EXPECT_EQ(store->getInt("car1"), 0);
            EXPECT_EQ(store->getInt(longKey, -1), -1);
            // One line for the whole batch, not one for each key.
            EXPECT_EQ(capture.count(LogLevel::Error), 1);
            EXPECT_TRUE(capture.contains(LogLevel::Error, "\"totalscore\", \"car1\""));
            EXPECT_TRUE(capture.contains(LogLevel::Error, c.message));
            EXPECT_TRUE(store->writable()) << "a failed write says nothing about the next one";
        }
        ASSERT_EQ(sqlite3_exec(db, c.lift.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        EXPECT_TRUE(store->setInts({{"totalscore", 2000}, {"car1", 2}})) << "the store works again";

        // Closes the old connection before the new one opens; assigning directly would have both
        // open at once.
        store.reset();
        store = PrefsStore::open(tmp.path());
        EXPECT_EQ(store->getInt("totalscore"), 2000);
        EXPECT_EQ(store->getInt("car1"), 2);
        EXPECT_EQ(RawDatabase(tmp / "prefs.sqlite3").query("PRAGMA integrity_check"), "ok");
    }
}

TEST(PrefsBatchTest, ABusyFileFailsTheWholeBatch) {
    const TempFolder tmp;
    const auto store = PrefsStore::open(tmp.path());
    ASSERT_TRUE(store->setInts({{"totalscore", 5000}, {"car1", 0}}));
    // Without a wait, the locked file is reported at once instead of after the busy timeout.
    sqlite3_busy_timeout(store->connectionForTests(), 0);
    RawDatabase other(tmp / "prefs.sqlite3");
    // Takes the write lock without changing any data, so the ROLLBACK below has nothing to undo.
    other.exec("BEGIN IMMEDIATE");
    {
        const LogCapture capture;
        EXPECT_FALSE(store->setInts({{"totalscore", 2000}, {"car1", 2}}));
        EXPECT_EQ(capture.count(LogLevel::Error), 1);
    }
    other.exec("ROLLBACK");
    EXPECT_EQ(store->getInt("totalscore"), 5000);
    EXPECT_EQ(store->getInt("car1"), 0);
    EXPECT_TRUE(store->setInts({{"totalscore", 2000}, {"car1", 2}}));
}

}  // namespace
}  // namespace storage
