/*
 * Checks which values PrefsStore gives back, from memory, from a reopened file and from rows it
 * did not write itself, and which store an Engine is given. fill writes a fixed set of keys and
 * expectFilled reads them back, so the two must be changed together, along with the row count in
 * the reopening test. RawDatabase looks at the file or alters it only while no store has it open.
 */
#include "platform/storage/PrefsStore.h"

#include "platform/core/Engine.h"
#include "platform/core/LogCapture.h"
#include "tests/storage/RawDatabase.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace storage {
namespace {

namespace fs = std::filesystem;
using core::LogCapture;
using core::LogLevel;
using storage_test::RawDatabase;
using testing_support::TempFolder;
using namespace std::string_literals;

// NUL bytes, multi-byte UTF-8 and a byte that is not UTF-8 at all.
const std::string kOddBytes = "a\0b \xc3\xa9 \xf0\x9f\x8f\x8e \xff end"s;
// Pasted into SQL text, the single quote would end the literal early and let the rest run as a
// statement. As a key it must come back as plain text.
const std::string kSqlLookingKey = "it's \"quoted\"; DROP TABLE prefs; --";

// A failed assertion returns from this function only; the calling test goes on to expectFilled.
void fill(PrefsStore& store) {
    ASSERT_TRUE(store.setInt("int", 42));
    ASSERT_TRUE(store.setInt("min", INT_MIN));
    ASSERT_TRUE(store.setInt("max", INT_MAX));
    ASSERT_TRUE(store.setInt("changed", 1));
    ASSERT_TRUE(store.setInt("changed", 2));
    ASSERT_TRUE(store.setString("text", "hello"));
    ASSERT_TRUE(store.setString("digits", "5"));
    ASSERT_TRUE(store.setString("empty", ""));
    // A default string_view has a null data pointer, which SQLite would bind as NULL. It has to be
    // stored as empty text, or reading it would give the default.
    ASSERT_TRUE(store.setString("empty view", std::string_view()));
    ASSERT_TRUE(store.setString("odd bytes", kOddBytes));
    ASSERT_TRUE(store.setInt("retyped", 7));
    // The later write replaces both value and type, so getInt on this key gives the default from
    // here on.
    ASSERT_TRUE(store.setString("retyped", "now text"));
    ASSERT_TRUE(store.setInt("a", 1));
    // The s suffix keeps the NUL and what follows it. Without it the key would be just "a" and
    // this write would replace the 1 set above.
    ASSERT_TRUE(store.setInt("a\0b"s, 2));
    ASSERT_TRUE(store.setInt(kSqlLookingKey, 3));
    ASSERT_TRUE(store.setInt("", 4));
}

// Checked on a fresh store and again after reopening its file.
void expectFilled(const PrefsStore& store) {
    EXPECT_EQ(store.getInt("absent"), 0);
    struct IntCase {
        std::string key;
        int defaultValue, expected;
    };
    // The default -9 is not among the stored values, so it shows that nothing suitable was found.
    // Text is not converted, not even "5", and "A" does not match the key "a".
    const IntCase ints[] = {
        {"absent", -9, -9}, {"int", -9, 42},         {"min", -9, INT_MIN}, {"max", -9, INT_MAX}, {"changed", -9, 2},
        {"text", -9, -9},   {"digits", -9, -9},      {"empty", -9, -9},    {"retyped", -9, -9},  {"a", -9, 1},
        {"a\0b"s, -9, 2},   {kSqlLookingKey, -9, 3}, {"", -9, 4},          {"A", -9, -9},
    };
    for (const IntCase& c : ints) {
        SCOPED_TRACE("getInt " + c.key);
        EXPECT_EQ(store.getInt(c.key, c.defaultValue), c.expected);
    }
    struct StringCase {
        std::string key, expected;
    };
    // An integer is not turned into text either: "int" gives the default. A stored empty string
    // gives "", which tells it from an absent key.
    const StringCase strings[] = {
        {"absent", "dflt"}, {"text", "hello"}, {"digits", "5"},          {"empty", ""},
        {"empty view", ""}, {"int", "dflt"},   {"odd bytes", kOddBytes}, {"retyped", "now text"},
    };
    for (const StringCase& c : strings) {
        SCOPED_TRACE("getString " + c.key);
        EXPECT_EQ(store.getString(c.key, "dflt"), c.expected);
    }
}

TEST(PrefsStoreTest, IntegersAndStringsKeepTheirTypeAndBytes) {
    const auto store = PrefsStore::openInMemory();
    EXPECT_FALSE(store->persistent());
    EXPECT_TRUE(store->file().empty());
    fill(*store);
    expectFilled(*store);
}

TEST(PrefsStoreTest, ValuesSurviveReopeningTheFile) {
    const TempFolder tmp;
    // Covers both opens and the work between them, for the counts at the end.
    const LogCapture capture;
    {
        const auto store = PrefsStore::open(tmp.path());
        EXPECT_TRUE(store->persistent());
        EXPECT_EQ(store->file(), tmp / "prefs.sqlite3");
        fill(*store);
    }
    // SQLite deletes the WAL when the last connection closes cleanly, so the values are now in the
    // main file.
    EXPECT_FALSE(fs::exists(tmp / "prefs.sqlite3-wal")) << "closing should checkpoint the WAL";
    {
        RawDatabase raw(tmp / "prefs.sqlite3");
        // WAL mode is recorded in the database file, so a new connection reports it without
        // setting it.
        EXPECT_EQ(raw.query("PRAGMA journal_mode"), "wal");
        EXPECT_EQ(raw.query("SELECT typeof(value) FROM prefs WHERE key = 'int'"), "integer");
        EXPECT_EQ(raw.query("SELECT typeof(value) FROM prefs WHERE key = 'digits'"), "text");
        // fill makes 16 writes, two of which replace an earlier value ("changed" and "retyped"),
        // which leaves 14 rows.
        EXPECT_EQ(raw.query("SELECT count(*) FROM prefs"), "14");
    }
    const auto store = PrefsStore::open(tmp.path());
    expectFilled(*store);
    EXPECT_EQ(capture.count(LogLevel::Error), 0);
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);
}

TEST(PrefsStoreTest, TamperedValuesReadAsTheDefault) {
    struct Case {
        const char* key;
        // Pasted into the INSERT as it stands, so each entry is an SQL literal with its own
        // storage type.
        const char* sqlValue;
        int expectedInt;
        const char* expectedString;
        bool warns;
    };
    // 2147483647 still fits an int; 2147483648 is one too many and must give the default rather
    // than wrap to a negative number. A real or a blob counts as a bad value even where it looks
    // like 1, while NULL reads like an absent key, without a warning.
    const Case cases[] = {
        {"edge high", "2147483647", INT_MAX, "dflt", false},
        {"edge low", "-2147483648", INT_MIN, "dflt", false},
        {"just above", "2147483648", -9, "dflt", true},
        {"just below", "-2147483649", -9, "dflt", true},
        {"huge", "9223372036854775807", -9, "dflt", true},
        {"real", "1.0", -9, "dflt", true},
        {"blob", "x'31'", -9, "dflt", true},
        {"null", "NULL", -9, "dflt", false},
    };
    const TempFolder tmp;
    // Opened and closed at once, just to create the prefs table that the raw inserts need.
    PrefsStore::open(tmp.path());
    {
        RawDatabase raw(tmp / "prefs.sqlite3");
        for (const Case& c : cases)
            raw.exec("INSERT INTO prefs(key, value) VALUES('"s + c.key + "', " + c.sqlValue + ")");
    }
    const auto store = PrefsStore::open(tmp.path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // A new capture for each key, so the count below is for that key alone.
        const LogCapture capture;
        EXPECT_EQ(store->getInt(c.key, -9), c.expectedInt);
        // The repeated read, and the getString after it, must not warn again.
        EXPECT_EQ(store->getInt(c.key, -9), c.expectedInt);
        EXPECT_EQ(store->getString(c.key, "dflt"), c.expectedString);
        EXPECT_EQ(capture.count(LogLevel::Warning), c.warns ? 1 : 0) << "a bad value warns once per key";
        if (c.warns) {
            EXPECT_TRUE(capture.contains(LogLevel::Warning, c.key));
        }
        EXPECT_EQ(capture.count(LogLevel::Error), 0);
    }
}

TEST(PrefsStoreTest, AnEngineWithoutAStoreFallsBackOnOneInMemoryOfItsOwn) {
    core::Engine one;
    core::Engine two;
    const LogCapture capture;
    PrefsStore& fallback = PrefsStore::of(one);
    EXPECT_FALSE(fallback.persistent());
    EXPECT_TRUE(fallback.writable());
    // Asking again gives the same object, so values set through the fallback are still there on
    // the next call.
    EXPECT_EQ(&PrefsStore::of(one), &fallback);
    EXPECT_EQ(capture.count(LogLevel::Warning), 1) << "the fallback warns once, when it is made";
    EXPECT_TRUE(capture.contains(LogLevel::Warning, "nothing will be saved"));

    PrefsStore& other = PrefsStore::of(two);
    EXPECT_NE(&other, &fallback);
    ASSERT_TRUE(fallback.setInt("totalscore", 300));
    EXPECT_EQ(other.getInt("totalscore", -1), -1) << "a value set through one engine is not the other's";
    // One warning for each engine's fallback, so two by now.
    EXPECT_EQ(capture.count(LogLevel::Warning), 2);
}

TEST(PrefsStoreTest, AProvidedStoreAnswersForItsEngineUntilWithdrawn) {
    core::Engine one;
    core::Engine two;
    // Makes the fallback before anything is provided; its address is compared again after the
    // withdrawal.
    PrefsStore& fallback = PrefsStore::of(one);
    const auto store = PrefsStore::openInMemory();
    // The engine hands out this very object, while the test goes on owning it. It is withdrawn
    // below, before it is destroyed.
    one.provide<PrefsStore>(*store);
    EXPECT_EQ(&PrefsStore::of(one), store.get());
    EXPECT_NE(&PrefsStore::of(two), store.get());
    ASSERT_TRUE(PrefsStore::of(one).setString("name", "one"));
    EXPECT_EQ(store->getString("name", ""), "one");
    EXPECT_EQ(PrefsStore::of(two).getString("name", "unset"), "unset");

    // Created only now, because the fallbacks made for both engines above have already warned.
    const LogCapture capture;
    one.withdraw<PrefsStore>(*store);
    EXPECT_EQ(&PrefsStore::of(one), &fallback) << "the engine's own fallback comes back, not a new one";
    EXPECT_EQ(capture.count(LogLevel::Warning), 0);
}

}  // namespace
}  // namespace storage
