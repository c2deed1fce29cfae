/*
 * Feeds scenario texts to ScenarioScript::parse and checks what comes out, with no engine
 * involved. Good texts must give commands holding a name, a line number, arguments and a mark for
 * a quoted last argument. Bad ones must give no script and an error that starts with the number of
 * the offending line.
 */
#include "app/ScenarioScript.h"

#include <gtest/gtest.h>

namespace {

TEST(ScenarioScriptTest, ParsesEveryCommandWithQuotesCommentsAndPathsWithSpaces) {
    const char* text =
        "# a comment line\n"
        "\n"
        "load 1\n"
        "wait 2.5   # trailing comment\n"
        "frames 10\n"
        "press Canvas/Music Info/Play\n"
        "call GUIManager.levelSelection_Snow 3\n"
        "call MusicPlayer.Play\n"
        "expect pref totalscore 500\n"
        "expect pref Playlist \"[]\"\n"
        "expect text **/Coins \"say \\\"hi\\\" \\\\ now\"\n"
        "expect hidden \"**/Music Info\"\n"
        "expect scene 2\n"
        "expect timescale 0.0001\n"
        "expect log \"scene 1 'Menu' loaded\"\n"
        "dialog pick /tmp/a b.wav\n"
        "dialog cancel\n"
        "drive -0.5 1 0 3\n"
        "autopilot on\n"
        "screenshot out/menu.png\n";
    std::string error;
    auto script = ScenarioScript::parse(text, &error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 18u);
    EXPECT_EQ(c[0].name, "load");
    EXPECT_EQ(c[0].line, 3);
    // The trailing comment and the spaces before it are not part of the argument.
    EXPECT_EQ(c[1].args, std::vector<std::string>{"2.5"});
    // An unquoted path keeps its spaces and stays one argument.
    EXPECT_EQ(c[3].args, std::vector<std::string>{"Canvas/Music Info/Play"});
    EXPECT_EQ(c[4].args, (std::vector<std::string>{"GUIManager.levelSelection_Snow", "3"}));
    // The second word of expect, dialog and key belongs to the name and not to the arguments.
    EXPECT_EQ(c[6].name, "expect pref");
    // The mark separates the bare 500 from the quoted "[]", whose quotes are gone from the
    // argument itself.
    EXPECT_FALSE(c[6].lastQuoted);
    EXPECT_TRUE(c[7].lastQuoted);
    EXPECT_EQ(c[7].args, (std::vector<std::string>{"Playlist", "[]"}));
    // After the C++ escapes the script holds \" and \\, which the parser turns into a plain quote
    // and one backslash.
    EXPECT_EQ(c[8].args[1], "say \"hi\" \\ now");
    EXPECT_EQ(c[9].args, std::vector<std::string>{"**/Music Info"});
    EXPECT_EQ(c[13].name, "dialog pick");
    EXPECT_EQ(c[13].args, std::vector<std::string>{"/tmp/a b.wav"});
    EXPECT_EQ(c[14].name, "dialog cancel");
    EXPECT_EQ(c[17].args, std::vector<std::string>{"out/menu.png"});
}

TEST(ScenarioScriptTest, KeysAndTheHandbrakeTakeTheirArguments) {
    const char* text =
        "key down Left\n"
        "key up space\n"
        "key tap Escape\n"
        "keydrive 12.5\n"
        "drive 0.4 1 0 2 1\n"
        "drive 0.4 1 0 2\n";
    std::string error;
    auto script = ScenarioScript::parse(text, &error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    ASSERT_EQ(c.size(), 6u);
    EXPECT_EQ(c[0].name, "key down");
    EXPECT_EQ(c[0].args, std::vector<std::string>{"Left"});
    EXPECT_EQ(c[1].name, "key up");
    EXPECT_EQ(c[1].args, std::vector<std::string>{"space"});
    EXPECT_EQ(c[2].name, "key tap");
    EXPECT_EQ(c[3].name, "keydrive");
    EXPECT_EQ(c[3].args, std::vector<std::string>{"12.5"});
    // The handbrake is optional, and the parser leaves it out rather than filling in a value: five
    // arguments with it, four without.
    EXPECT_EQ(c[4].args.size(), 5u);
    EXPECT_EQ(c[5].args.size(), 4u);
}

TEST(ScenarioScriptTest, MalformedLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"load 1\nfly away\n", "line 2: unknown command 'fly'"},
        {"load one\n", "line 1: load needs one whole number"},
        {"load -1\n", "line 1: load needs one whole number"},
        {"wait\n", "line 1: wait needs a number of seconds"},
        {"wait nan\n", "line 1: wait needs a number of seconds"},
        {"\n\npress\n", "line 3: press needs a path"},
        {"call Nodot\n", "line 1: call needs Class.operation"},
        {"call A.b 1 2\n", "line 1: call needs Class.operation"},
        {"expect text A \"unterminated\n", "line 1: a quoted text is not closed"},
        {"expect colour red\n", "line 1: unknown check 'expect colour'"},
        {"expect scene x\n", "line 1: expect scene needs a build index"},
        {"drive 1 2 3\n", "line 1: drive needs STEER THROTTLE BRAKE SECONDS"},
        {"autopilot maybe\n", "line 1: autopilot needs on or off"},
        {"dialog open\n", "line 1: dialog needs 'pick PATH' or 'cancel'"},
        {"drive 0 1 0 2 yes\n", "line 1: drive: 'yes' is not a number"},
        {"drive 0 1 0 2 0.5\n", "line 1: drive: the handbrake is 0 or 1"},
        {"drive 0 1 0 2 1 1\n", "line 1: drive needs STEER THROTTLE BRAKE SECONDS [HANDBRAKE]"},
        {"key press Left\n", "line 1: key needs down, up or tap and a key name"},
        {"key down\n", "line 1: key needs down, up or tap and a key name"},
        {"key tap Flux\n", "line 1: key: no key is called 'Flux'"},
        {"keydrive\n", "line 1: keydrive needs a number of seconds"},
        {"keydrive -3\n", "line 1: keydrive needs a number of seconds"},
        // Numbers the runner's stod and stof would throw on: a subnormal, and beyond a float.
        {"wait 1e-310\n", "line 1: wait needs a number of seconds"},
        {"keydrive 1e-320\n", "line 1: keydrive needs a number of seconds"},
        {"drive 0 1 0 1e-40\n", "line 1: drive: '1e-40' is not a number"},
        {"drive 1e39 1 0 2\n", "line 1: drive: '1e39' is not a number"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(ScenarioScript::parse(c.text, &error)) << c.text;
        // rfind with position 0 matches only at the start, so an error may go on after the
        // expected text. The short drive message therefore also accepts one that ends in
        // [HANDBRAKE].
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

}  // namespace
