/*
 * Parses "gameServices" JSON and checks the resulting settings: the values read, the defaults kept
 * when a value is unusable, and the warnings logged on the way. Most inputs go through parseBlock,
 * which wraps a fragment into a whole document, while core::LogCapture records what the parser
 * says about it. The last test reads the shipped settings instead, and checks that they can sign a
 * player in and describe their achievements.
 */
#include "platform/core/LogCapture.h"
#include "platform/sdk/GameServicesSettings.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using sdk::GameServicesSettings;
using SignIn = GameServicesSettings::SignIn;

// The block becomes the value of the "gameServices" key as it stands, so it need not be an object:
// "3" gives {"gameServices": 3}, which the table of wrong kinds uses.
GameServicesSettings parseBlock(const std::string& block) {
    return GameServicesSettings::parse(R"({"gameServices": )" + block + "}", "services.json");
}

TEST(GameServicesSettingsTest, ReadsTheGameServicesBlock) {
    const GameServicesSettings s = parseBlock(R"({"signIn": "cancel", "signInDelaySeconds": 2.5, "playerName": "Ace",
        "achievements": [{"id": "a1", "name": "One", "description": "First."}, {"id": "a2", "name": "Two"}],
        "leaderboards": [{"id": "b1", "name": "Points"}]})");
    EXPECT_EQ(s.signIn, SignIn::Cancel);
    EXPECT_DOUBLE_EQ(s.signInDelaySeconds, 2.5);
    EXPECT_EQ(s.playerName, "Ace");
    ASSERT_EQ(s.achievements.size(), 2u);
    EXPECT_EQ(s.achievements[0].description, "First.");
    EXPECT_EQ(s.achievements[1].description, "");
    ASSERT_NE(s.achievement("a2"), nullptr);
    EXPECT_EQ(s.achievement("a2")->name, "Two");
    // "b1" exists, but as a leaderboard; the two lists are searched separately, so the achievement
    // lookup gives null.
    EXPECT_EQ(s.achievement("b1"), nullptr);
    ASSERT_NE(s.leaderboard("b1"), nullptr);
    EXPECT_EQ(s.leaderboard("b1")->name, "Points");
    EXPECT_EQ(parseBlock(R"({"signIn": "failure"})").signIn, SignIn::Failure);
}

TEST(GameServicesSettingsTest, WrongKindsWarnAndKeepTheDefaults) {
    const GameServicesSettings defaults;
    struct Case {
        const char* block;
        const char* warned;
    };
    // Each row holds one unusable value and a piece of the warning it must cause. A delay of -1 is
    // a number, yet it is refused like a text one because it is below zero.
    const Case cases[] = {
        {R"({"signIn": "maybe"})", "gameServices.signIn"},
        {R"({"signIn": true})", "gameServices.signIn"},
        {R"({"signInDelaySeconds": -1})", "gameServices.signInDelaySeconds"},
        {R"({"signInDelaySeconds": "1"})", "gameServices.signInDelaySeconds"},
        {R"({"playerName": 7})", "gameServices.playerName"},
        {R"({"achievements": {"id": "a1", "name": "One"}})", "gameServices.achievements"},
        {R"({"leaderboards": "b1"})", "gameServices.leaderboards"},
        {R"(3)", "\"gameServices\" is not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.block);
        // A fresh capture for each row keeps a warning from an earlier row from satisfying this
        // one.
        core::LogCapture log;
        const GameServicesSettings s = parseBlock(c.block);
        EXPECT_TRUE(log.contains(core::LogLevel::Warning, c.warned));
        EXPECT_EQ(s.signIn, defaults.signIn);
        EXPECT_DOUBLE_EQ(s.signInDelaySeconds, defaults.signInDelaySeconds);
        EXPECT_EQ(s.playerName, defaults.playerName);
        EXPECT_TRUE(s.achievements.empty());
        EXPECT_TRUE(s.leaderboards.empty());
    }
}

TEST(GameServicesSettingsTest, ListEntriesWithoutATextIdAndNameAreLeftOut) {
    core::LogCapture log;
    const GameServicesSettings s = parseBlock(R"({"achievements": [{"id": 1, "name": "Bad"}, "a0",
        {"id": "a1", "name": "Good", "description": 5}, {"id": "a2"}],
        "leaderboards": [{"name": "No id"}, {"id": "b1", "name": "Points"}]})");
    // Only "a1" has both a text id and a text name. Its numeric description costs it the
    // description, not its place in the list.
    ASSERT_EQ(s.achievements.size(), 1u);
    EXPECT_EQ(s.achievements[0].id, "a1");
    EXPECT_EQ(s.achievements[0].description, "");
    ASSERT_EQ(s.leaderboards.size(), 1u);
    EXPECT_EQ(s.leaderboards[0].id, "b1");
    // Five warnings: the numeric id, the bare "a0", the numeric description, the entry without a
    // name, and the leaderboard without an id.
    EXPECT_EQ(log.count(core::LogLevel::Warning), 5);
}

TEST(GameServicesSettingsTest, TheShippedFileSignsInAndNamesEveryAchievement) {
    const GameServicesSettings& s = GameServicesSettings::shipped();
    EXPECT_EQ(s.signIn, SignIn::Success);
    EXPECT_FALSE(s.playerName.empty());
    ASSERT_FALSE(s.achievements.empty());
    ASSERT_FALSE(s.leaderboards.empty());
    std::set<std::string> ids;
    for (const auto& a : s.achievements) {
        // insert reports false in second when the id is already in the set, so a duplicate id
        // fails here and is printed.
        EXPECT_TRUE(ids.insert(a.id).second) << a.id;
        EXPECT_FALSE(a.name.empty());
        EXPECT_FALSE(a.description.empty());
    }
}

}  // namespace
