/*
 * Checks the rules for coins, bought cars and level progress against a real preferences store in a
 * temporary folder. Most tests write a starting state, run one operation of SavedProgress, then
 * close the store and read the folder again, so they judge what was saved and not what is in
 * memory. The sum rule is tested apart from the store, as a plain function.
 */
#include "game/SavedProgress.h"
#include "platform/storage/PrefsStore.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <optional>

namespace {

using storage::PrefsStore;
using testing_support::TempFolder;

class SavedProgressTest : public ::testing::Test {
protected:
    TempFolder tmp;
    std::unique_ptr<PrefsStore> store = PrefsStore::open(tmp.path());

    // What the file holds once the store that wrote it is gone.
    std::unique_ptr<PrefsStore> reopened() {
        // The writing store is closed before the folder is opened again. This leaves the member
        // null, so a test has to assign a new store before it writes once more.
        store.reset();
        return PrefsStore::open(tmp.path());
    }
    std::unique_ptr<PrefsStore> readOnly() {
        // Closed first for the same reason as in reopened(); what the test wrote before is then
        // all that the read-only store can see.
        store.reset();
        return PrefsStore::openReadOnly(tmp.path(), "kept for the test");
    }
};

TEST(SavedProgressRule, TheSumIsHeldToTheIntegerRange) {
    struct Case {
        int coins;
        std::int64_t amount;
        int sum;
    };
    // INT_MAX - 300 plus 300 lands exactly on the limit, while INT_MAX - 299 plus 300 is one past
    // it and is held. The LL suffix makes the product 5,000,000,000 in 64 bits, where int would
    // overflow. Halving INT64_MIN leaves room to add INT_MIN without overflowing the 64-bit sum.
    const Case cases[] = {
        {0, 500, 500},
        {1250, 4000, 5250},
        {INT_MAX - 300, 300, INT_MAX},
        {INT_MAX - 299, 300, INT_MAX},
        {INT_MAX, 1, INT_MAX},
        {2000000000, 500LL * 10 * 1000000, INT_MAX},
        {-500, 300, -200},  // a balance stored below 0 is added to as it is
        {100, -3000, -2900},
        {INT_MIN, -1, INT_MIN},
        {INT_MIN, INT64_MIN / 2, INT_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedProgress::addCoins(c.coins, c.amount), c.sum) << c.coins << " + " << c.amount;
}

TEST_F(SavedProgressTest, EarningAddsToWhateverIsStoredAndIsKept) {
    struct Case {
        std::optional<int> stored;
        int after;
    };
    const Case cases[] = {{std::nullopt, 300}, {1234, 1534}, {-1000, -700}, {INT_MAX - 1, INT_MAX}, {INT_MAX, INT_MAX}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.value_or(-1));
        // Opened again on each pass because reopened() emptied the member. The folder is the same
        // throughout, so each case first overwrites the balance left by the one before.
        store = PrefsStore::open(tmp.path());
        if (c.stored) ASSERT_TRUE(store->setInt("totalscore", *c.stored));
        else ASSERT_TRUE(store->setString("totalscore", "lots"));  // not an integer: reads as none
        EXPECT_TRUE(SavedProgress(*store).earn(300));
        // The check reads the file anew: -1000 plus 300 gives -700, and INT_MAX - 1 plus 300 stays
        // at INT_MAX.
        EXPECT_EQ(reopened()->getInt("totalscore"), c.after);
    }
}

TEST_F(SavedProgressTest, ABuyTakesThePriceAndGivesTheCarTogetherOrNotAtAll) {
    struct Case {
        std::optional<int> coins;
        bool bought;
        int coinsAfter;
    };
    // The price is 3000, so 2999 is refused and 3000 is just enough and leaves 0. A balance that
    // is missing or negative buys nothing and is left alone.
    const Case cases[] = {
        {std::nullopt, false, 0}, {2999, false, 2999}, {3000, true, 0},
        {5000, true, 2000},       {-100, false, -100}, {INT_MAX, true, INT_MAX - 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coins.value_or(-1));
        store = PrefsStore::open(tmp.path());
        // Put back to 0 because a purchase in an earlier case may have left 2 in the same folder.
        ASSERT_TRUE(store->setInt("car1", 0));
        if (c.coins) ASSERT_TRUE(store->setInt("totalscore", *c.coins));
        else ASSERT_TRUE(store->setString("totalscore", ""));
        EXPECT_EQ(SavedProgress(*store).buy("car1", 3000, 2), c.bought);
        const auto after = reopened();
        EXPECT_EQ(after->getInt("totalscore"), c.coinsAfter);
        // The car's value changes exactly when the coins do: 2, the value passed to buy, or the 0
        // from before.
        EXPECT_EQ(after->getInt("car1"), c.bought ? 2 : 0);
    }
}

TEST_F(SavedProgressTest, AStoreThatRefusesWritesLosesNothing) {
    ASSERT_TRUE(store->setInts({{"totalscore", 9000}, {"levels_jungle", 4}}));
    // The writable store is closed by this call, after the starting values were saved through it.
    // The result is kept in a local because SavedProgress goes on using the store.
    const auto locked = readOnly();
    SavedProgress saved(*locked);
    EXPECT_FALSE(saved.buy("car2", 5000, 2));
    EXPECT_FALSE(saved.earn(300));
    // Level 6 is above the stored 4 and would raise the progress, while level 2 below would only
    // pay. Both have to report the refused write.
    EXPECT_FALSE(saved.complete(World::Jungle, 6, 3000));
    EXPECT_FALSE(saved.complete(World::Jungle, 2, 1000));
    // Read through a fresh store, so the values come from the folder and not from anything the
    // refused calls may have left in memory.
    const auto after = PrefsStore::open(tmp.path());
    EXPECT_EQ(after->getInt("totalscore"), 9000);
    EXPECT_EQ(after->getInt("levels_jungle"), 4);
    EXPECT_EQ(after->getInt("car2"), 0);
}

TEST_F(SavedProgressTest, ACompletedLevelPaysAndRaisesOnlyItsOwnWorldsProgress) {
    ASSERT_TRUE(store->setInts({{"totalscore", 40}, {"levels_snow", 5}, {"levels_desert", -2}}));
    struct Step {
        World world;
        int level;
        int coinsAfter;
        int snow, jungle, desert;
    };
    // The steps build on each other, so their order matters. Each pays 500 times its level: 40 +
    // 1500 = 1540, + 2500 = 4040, + 3000 = 7040, then + 500 twice to 8040.
    const Step steps[] = {
        {World::Snow, 3, 1540, 5, 0, -2},  // below the stored progress: paid, kept
        {World::Snow, 5, 4040, 5, 0, -2},  // level with it: paid, stored again
        {World::Snow, 6, 7040, 6, 0, -2},  {World::Jungle, 1, 7540, 6, 1, -2},
        {World::Desert, 1, 8040, 6, 1, 1},  // a negative progress is passed by any level
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.coinsAfter);
        EXPECT_TRUE(SavedProgress(*store).complete(s.world, s.level, 500LL * s.level));
        // The next step starts from what was saved, so an update that stayed in memory would show
        // up at once.
        store = reopened();
        const SavedProgress saved(*store);
        EXPECT_EQ(saved.coins(), s.coinsAfter);
        EXPECT_EQ(saved.reached(World::Snow), s.snow);
        EXPECT_EQ(saved.reached(World::Jungle), s.jungle);
        EXPECT_EQ(saved.reached(World::Desert), s.desert);
    }
}

// The balance can take only 100 of the 5000 coins and stops at INT_MAX. The call still succeeds
// and the level is still recorded, so a full purse does not block progress.
TEST_F(SavedProgressTest, PayAtTheTopOfTheRangeKeepsTheBalanceFull) {
    ASSERT_TRUE(store->setInt("totalscore", INT_MAX - 100));
    EXPECT_TRUE(SavedProgress(*store).complete(World::Desert, 10, 5000));
    const auto after = reopened();
    EXPECT_EQ(after->getInt("totalscore"), INT_MAX);
    EXPECT_EQ(after->getInt("levels_desert"), 10);
}

TEST_F(SavedProgressTest, ProgressReadsAsStored) {
    ASSERT_TRUE(store->setInts({{"levels_snow", 12}, {"levels_jungle", -3}}));
    const SavedProgress saved(*store);
    // Reading does not correct anything: 12 is above the ten levels and -3 is below zero, and both
    // come back as stored. Keys that were not written read as 0.
    EXPECT_EQ(saved.reached(World::Snow), 12);
    EXPECT_EQ(saved.reached(World::Jungle), -3);
    EXPECT_EQ(saved.reached(World::Desert), 0);
    EXPECT_EQ(saved.coins(), 0);
}

}  // namespace
