// --size, and the scenario lines that change the window and check what lies inside it.
#include "app/CommandLine.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Scene.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

namespace {

// Each text is parsed with a second option after it. An accepted size must come back as a pair
// with no error; a refused one must leave the size unset and put the text in the error. The rows
// pin the range of a side at 1 to 16384 and show that nothing may follow the second number, so
// 10x10x10 is refused.
TEST(WindowSize, SizeTakesWidthByHeightInPixels) {
    struct Case {
        const char* text;
        int width, height;  // 0: refused
    };
    const Case cases[] = {{"1080x2520", 1080, 2520},
                          {"1x1", 1, 1},
                          {"16384x16384", 16384, 16384},
                          {"2520x1080", 2520, 1080},
                          {"0x100", 0, 0},
                          {"100x0", 0, 0},
                          {"16385x10", 0, 0},
                          {"100", 0, 0},
                          {"100x", 0, 0},
                          {"x100", 0, 0},
                          {"-5x10", 0, 0},
                          {"10x10x10", 0, 0},
                          {"10 x10", 0, 0},
                          {"", 0, 0}};
    for (const Case& c : cases) {
        const CommandLine line = CommandLine::parse({"--size", c.text, "--headless"});
        // The expected width alone picks the branch, so a refused row has to hold 0 there even
        // when its text has a good width, as 100x0 does.
        if (c.width == 0) {
            EXPECT_FALSE(line.size) << c.text;
            EXPECT_NE(line.error.find("--size needs WIDTHxHEIGHT"), std::string::npos) << c.text << ": " << line.error;
            // The quotes matter for the empty text: without them the search would match in any
            // message.
            EXPECT_NE(line.error.find(std::string("'") + c.text + "'"), std::string::npos) << line.error;
        } else {
            ASSERT_TRUE(line.size) << c.text << ": " << line.error;
            EXPECT_EQ(*line.size, (std::pair{c.width, c.height})) << c.text;
            EXPECT_TRUE(line.error.empty()) << line.error;
        }
    }
    // With no value after it the option must give an error too, instead of reading past the end of
    // the arguments.
    EXPECT_NE(CommandLine::parse({"--size"}).error.find("--size needs"), std::string::npos);
    EXPECT_NE(CommandLine::helpText().find("--size WxH"), std::string::npos);
}

// The two words "expect inside" form one command name, and the rest of the line is one argument,
// so a path with spaces needs no quotes here.
TEST(WindowSize, ScriptsTakeResizeAndExpectInside) {
    std::string error;
    const auto script =
        ScenarioScript::parse("resize 1080x2520\nexpect inside Canvas/Music Panel/Close Button\n", &error);
    ASSERT_TRUE(script) << error;
    ASSERT_EQ(script->commands().size(), 2u);
    EXPECT_EQ(script->commands()[0].name, "resize");
    EXPECT_EQ(script->commands()[0].args, std::vector<std::string>{"1080x2520"});
    EXPECT_EQ(script->commands()[1].name, "expect inside");
    EXPECT_EQ(script->commands()[1].args, std::vector<std::string>{"Canvas/Music Panel/Close Button"});

    struct Case {
        const char* text;
        const char* error;
    };
    // The last row puts its mistake on the second line, which shows that the number in the message
    // counts lines from one and isn't fixed.
    const Case bad[] = {{"resize\n", "line 1: resize needs WIDTHxHEIGHT"},
                        {"resize 10\n", "line 1: resize needs WIDTHxHEIGHT"},
                        {"resize 0x10\n", "line 1: resize needs WIDTHxHEIGHT"},
                        {"resize 10x10 more\n", "line 1: resize needs WIDTHxHEIGHT"},
                        {"load 1\nexpect inside\n", "line 2: expect inside needs a path"}};
    for (const Case& c : bad) {
        EXPECT_FALSE(ScenarioScript::parse(c.text, &error)) << c.text;
        // Searching backwards from position 0 can only match at the very start, so this is a test
        // for a prefix; the message may go on after it.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << "got: " << error;
    }
}

// A canvas with a box pinned to its top-right corner and one that hangs past the right edge.
class InsideScenario : public testing_support::EngineFixture {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    ui::UiSystem ui{engine};

    // Only registers the scene. The boxes come into being when a script says "load 1", so every
    // script here starts with that line.
    void SetUp() override {
        engine.addSystem(ui);
        ui.setScreenSize(1280, 720);
        engine.scenes().registerScene(1, "Boxes", [](core::Engine& e, core::Scene&) {
            core::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<ui::Canvas>();
            canvas.addComponent<ui::RectTransform>().stretch();
            core::GameObject& corner = e.createObject("Corner", &canvas);
            // The anchor is the top-right corner, and the offset moves the box 20 left and 20 down
            // from it, so it stays inside at any size that has room for it.
            corner.addComponent<ui::RectTransform>().place({1, 0}, {-20, 20}, {200, 100});
            corner.addComponent<ui::Image>();
            core::GameObject& over = e.createObject("Over", &canvas);
            // The same kind of anchor on the right edge, but here the offset goes 100 to the right
            // and carries the box out of the window.
            over.addComponent<ui::RectTransform>().place({1, 0.5f}, {100, 0}, {200, 100});
            core::GameObject& wide = e.createObject("Wide", &canvas);
            // 1800 reference units wide at the centre: inside a landscape window, not a portrait one.
            wide.addComponent<ui::RectTransform>().place({0.5f, 0.5f}, {0, 0}, {1800, 100});
            e.createObject("Hidden", &canvas).setActive(false);
        });
    }
    // The UI system is a member of this class and is destroyed before the base fixture's engine,
    // so the engine has to let go of it first.
    void TearDown() override { engine.removeSystem(ui); }

    // Each call builds a new runner on the same engine and UI, so a window size set by one script
    // is still there for the next.
    ScenarioRunner::Result run(const std::string& text) {
        std::string error;
        auto script = ScenarioScript::parse(text, &error);
        EXPECT_TRUE(script) << error;
        // EXPECT_TRUE doesn't stop the function, so this return keeps an empty script from being
        // dereferenced. Code 2 sets a parse error apart from the 1 of a failed check.
        if (!script) return {2, error};
        ScenarioRunner runner({engine, loop, ui, *prefs, log, nullptr});
        return runner.run(*script);
    }
};

TEST_F(InsideScenario, InsideHoldsForRectsWhollyInTheWindowAtItsPresentSize) {
    EXPECT_EQ(run("load 1\nexpect inside Canvas/Corner\nexpect inside Canvas/Wide\nexpect inside Canvas\n").exitCode,
              0);
    struct Case {
        const char* script;
        const char* message;
    };
    const Case failing[] = {
        {"load 1\nexpect inside Canvas/Over\n", "line 2: expect inside Canvas/Over: its rect "},
        {"load 1\nexpect inside Canvas/Hidden\n", "the object is hidden"},
        {"load 1\nexpect inside Canvas/Nothing\n", "no object at that path"},
        // Turned upright, the wide box runs off both sides; the corner box follows its corner.
        {"load 1\nresize 720x1280\nexpect inside Canvas/Corner\nexpect inside Canvas/Wide\n",
         "line 4: expect inside Canvas/Wide: its rect "},
    };
    for (const Case& c : failing) {
        const auto r = run(c.script);
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
    }
    EXPECT_EQ(ui.screenSize(), glm::ivec2(720, 1280));
    const auto r = run("load 1\nresize 720x1280\nexpect inside Canvas/Wide\n");
    EXPECT_NE(r.message.find("leaves the 720x1280 window"), std::string::npos) << r.message;
}

}  // namespace
