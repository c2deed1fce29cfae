/*
 * Pins how a yes or no setting is kept in a PrefsStore: it is written as the integer 1 or 0, and
 * only the integer 1 reads as true. The default counts only when the key holds no integer, and it
 * is false when the caller gives none.
 */
#include "platform/storage/BoolPrefs.h"

#include "platform/storage/PrefsStore.h"

#include <gtest/gtest.h>

#include <functional>

namespace storage {
namespace {

TEST(BoolPrefsTest, OnlyAnIntegerOneReadsTrue) {
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> store;
        bool plain, defaultFalse, defaultTrue;
    };
    // The integer 2 shows the difference between wrong and absent: a number is there, so even a
    // default of true is not used and the result is false.
    const Case cases[] = {
        {"absent", [](PrefsStore&) {}, false, false, true},
        {"integer 0", [](PrefsStore& s) { s.setInt("b", 0); }, false, false, false},
        {"integer 1", [](PrefsStore& s) { s.setInt("b", 1); }, true, true, true},
        {"integer 2", [](PrefsStore& s) { s.setInt("b", 2); }, false, false, false},
        {"integer -1", [](PrefsStore& s) { s.setInt("b", -1); }, false, false, false},
        // Text is not an integer, so the read falls back to the default.
        {"text 1", [](PrefsStore& s) { s.setString("b", "1"); }, false, false, true},
        {"text true", [](PrefsStore& s) { s.setString("b", "true"); }, false, false, true},
        {"set true", [](PrefsStore& s) { BoolPrefs::SetBool(s, "b", true); }, true, true, true},
        {"set false", [](PrefsStore& s) { BoolPrefs::SetBool(s, "b", false); }, false, false, false},
        {"set true then false",
         [](PrefsStore& s) {
             BoolPrefs::SetBool(s, "b", true);
             BoolPrefs::SetBool(s, "b", false);
         },
         false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each row keeps the value under "b" from reaching the next one.
        const auto store = PrefsStore::openInMemory();
        c.store(*store);
        EXPECT_EQ(BoolPrefs::GetBool(*store, "b"), c.plain);
        EXPECT_EQ(BoolPrefs::GetBool(*store, "b", false), c.defaultFalse);
        EXPECT_EQ(BoolPrefs::GetBool(*store, "b", true), c.defaultTrue);
    }
}

TEST(BoolPrefsTest, SetBoolStoresTheIntegersOneAndZero) {
    const auto store = PrefsStore::openInMemory();
    BoolPrefs::SetBool(*store, "on", true);
    BoolPrefs::SetBool(*store, "off", false);
    // The default of 7 is neither stored value, so a key that was never written would show.
    EXPECT_EQ(store->getInt("on", 7), 1);
    EXPECT_EQ(store->getInt("off", 7), 0);
    // The key holds an integer, so reading it as text gives the default.
    EXPECT_EQ(store->getString("on", "not text"), "not text");
}

}  // namespace
}  // namespace storage
