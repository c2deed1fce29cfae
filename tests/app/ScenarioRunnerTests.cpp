/*
 * Runs short scenario texts against a small scene and checks the exit code and message that come
 * back. The run helper parses the text and hands the commands to a ScenarioRunner built on the
 * fixture's engine, UI, in-memory store and log; exit code 0 means that the lines passed and 1
 * that a line failed. The scripts load scenes the fixtures have registered, so registration in
 * SetUp comes before a run. Derived fixtures add SDL input or a file dialog to the same base, and
 * engine state carries over between runs within one test.
 */
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/SdlInput.h"
#include "ProgramRun.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/Scene.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

// What a menu script does when its buttons are pressed: count, write a label, store coins.
class Counter : public core::ScriptOf<Counter> {
public:
    static constexpr std::string_view kClassName = "Counter";
    static void bind(core::Bindings& b) {
        // The names given here, after the class name and a dot, are what both a button binding and
        // a script's call line use. An operation left out of bind fails as "not a bound
        // operation".
        b.add("bump", &Counter::bump);
        b.add("add", &Counter::add);
    }
    core::Ref<ui::Text> label;
    core::Ref<core::GameObject> banner;
    int count = 0;

    void bump() { add(1); }
    void add(int n) {
        // The total is kept and the stored coins are computed from it: two bumps store 200, and
        // add(5) after them makes 7 and stores 700.
        count += n;
        label->text = "Count " + std::to_string(count);
        banner->setActive(false);
        storage::PrefsStore::of(engine()).setInt("totalscore", count * 100);
    }
};

class Scenario : public testing_support::EngineFixture {
protected:
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();
    ui::UiSystem ui{engine};

    void SetUp() override {
        // Counter looks the store up through the engine on each add, so it has to be provided
        // before a script presses or calls anything.
        engine.provide<storage::PrefsStore>(*prefs);
        engine.addSystem(ui);
        engine.scenes().registerScene(1, "Menu", [](core::Engine& e, core::Scene&) {
            core::GameObject& canvas = e.createObject("Canvas");
            canvas.addComponent<ui::Canvas>();
            canvas.addComponent<ui::RectTransform>().stretch();
            core::GameObject& button = e.createObject("Play Button", &canvas);
            button.addComponent<ui::RectTransform>().place({0.5f, 0.5f}, {0, 0}, {300, 120});
            button.addComponent<ui::Image>();
            core::GameObject& label = e.createObject("Label", &canvas);
            label.addComponent<ui::RectTransform>().place({0.5f, 0.1f}, {0, 0}, {600, 80});
            ui::Text& text = label.addComponent<ui::Text>();
            text.text = "Count 0";
            core::GameObject& banner = e.createObject("Banner", &canvas);
            core::GameObject& manager = e.createObject("Manager");
            Counter& counter = manager.addComponent<Counter>();
            // Counter uses both references without a check, so the scene sets them before the
            // button can be pressed.
            counter.label = text;
            counter.banner = banner;
            button.addComponent<ui::Button>().onClick.addBinding(manager, "Counter.bump");
        });
    }
    // The engine lets go of the store here, while prefs is still alive; the member is destroyed
    // after TearDown.
    void TearDown() override { engine.withdraw<storage::PrefsStore>(*prefs); }

    ScenarioRunner::Result run(const char* text) {
        std::string error;
        auto script = ScenarioScript::parse(text, &error);
        // EXPECT is used because ASSERT can't return from a function that has a result. A text
        // that doesn't parse gives 2, which keeps it apart from the runner's own 1 for a failed
        // line.
        EXPECT_TRUE(script) << error;
        if (!script) return {2, error};
        // The last argument is null, so this runner has no renderer and a screenshot line fails.
        ScenarioRunner runner({engine, loop, ui, *prefs, log, nullptr});
        return runner.run(*script);
    }
};

// The exact path and the ** path reach the same button, so the two presses make the count 2 and
// the coins 200. The direct call then adds 5, for 700. The banner is shown after loading and
// hidden by the first press.
TEST_F(Scenario, PressesGoThroughTheEventSystemAndExpectationsReadTheGame) {
    const auto r =
        run("load 1\n"
            "expect scene 1\n"
            "expect shown Canvas/Banner\n"
            "expect text **/Label \"Count 0\"\n"
            "press Canvas/Play Button\n"
            "press **/Play Button\n"
            "expect text Canvas/Label \"Count 2\"\n"
            "expect hidden **/Banner\n"
            "expect pref totalscore 200\n"
            "call Counter.add 5\n"
            "expect pref totalscore 700\n"
            "wait 0.5\n"
            "expect timescale 1\n"
            "expect log \"scene 1 'Menu' loaded\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(Scenario, TheFirstFailedLineStopsTheRunAndIsNamed) {
    struct Case {
        const char* script;
        const char* message;
    };
    // These texts all parse, since the expected exit code is 1 and not 2; the faults show up only
    // when the runner meets the scene. Messages repeat a command without its quotes, so "Count 9"
    // appears bare in the first one. The cases run on one engine, and each but the load of scene 3
    // loads the menu anew.
    const Case cases[] = {
        {"load 1\nexpect text **/Label \"Count 9\"\npress **/Play Button\n",
         "line 2: expect text **/Label Count 9: the text is \"Count 0\""},
        {"load 1\npress Manager\n", "line 2: press Manager: the object has no place on screen to press"},
        {"load 1\ncall Counter.add\n", "line 2: call Counter.add: Counter.add takes one whole number"},
        {"load 1\ncall Nobody.bump\n", "line 2: call Nobody.bump: no active object carries a Nobody script"},
        {"load 1\ncall Counter.fly\n", "line 2: call Counter.fly: Counter.fly is not a bound operation"},
        {"load 3\n", "line 1: load 3: no scene with build index 3"},
        {"load 1\nexpect pref totalscore ten\n", "'ten' is not a whole number"},
        {"load 1\nscreenshot a.png\n", "line 2: screenshot a.png: no renderer"},
    };
    for (const Case& c : cases) {
        const auto r = run(c.script);
        EXPECT_EQ(r.exitCode, 1) << c.script;
        // The message is searched for anywhere in the result, so a case may give just the telling
        // part, as the 'ten' case does.
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // Nothing ran past the failed line (the first case's press never happened).
        if (Counter* counter = engine.findObjectOfType<Counter>()) {
            // Scripts that press or call would raise the count, so 0 shows that no operation took
            // effect.
            EXPECT_EQ(counter->count, 0) << c.script;
        }
    }
}

// Counts the frames in which the game saw each key held.
class KeyWatch : public core::ScriptOf<KeyWatch> {
public:
    static constexpr std::string_view kClassName = "KeyWatch";
    int leftFrames = 0;
    int spaceFrames = 0;

protected:
    void onUpdate() override {
        leftFrames += engine().input().isDown(core::Key::Left) ? 1 : 0;
        spaceFrames += engine().input().isDown(core::Key::Space) ? 1 : 0;
    }
};

// With the program's SDL input in the frame, as under --scenario.
class KeyScenario : public Scenario {
protected:
    std::unique_ptr<SdlInput> input;
    KeyWatch* watch = nullptr;

    void SetUp() override {
        Scenario::SetUp();
        // The base SetUp has already added the UI system, so this input is added after it.
        input = std::make_unique<SdlInput>(engine, ui, nullptr);
        engine.addSystem(*input);
        watch = &make("Watch").addComponent<KeyWatch>();
    }
    void TearDown() override {
        // The input holds on to the engine and the UI, so it is taken out and destroyed before the
        // base fixture is torn down.
        engine.removeSystem(*input);
        input.reset();
        Scenario::TearDown();
    }
};

TEST_F(KeyScenario, KeysArePushedAsSdlEventsAndReadByTheProgramsInput) {
    auto r = run("key down Left\nkey down Up\nframes 10\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // Down together in the first frame after the lines, and held since.
    EXPECT_EQ(watch->leftFrames, 10);
    // No line released Up, so it stays down after the run has ended. The input belongs to the
    // fixture and not to the runner, which lets the second script build on the first.
    EXPECT_TRUE(engine.input().isDown(core::Key::Up));
    EXPECT_EQ(engine.input().lastSource(), core::InputSource::Keys);

    r = run("key up Left\nkey tap space\nframes 5\n");
    ASSERT_EQ(r.exitCode, 0) << r.message;
    // The count stays at 10 although more frames have run: the release is seen before the first of
    // them.
    EXPECT_EQ(watch->leftFrames, 10);
    // The tap takes frames of its own. Space is seen held in 6 frames, more than the 5 the last
    // line asks for, and is up again by the end.
    EXPECT_EQ(watch->spaceFrames, 6);
    EXPECT_FALSE(engine.input().isDown(core::Key::Space));
    EXPECT_TRUE(engine.input().isDown(core::Key::Up));

    // The key driver needs a level to drive.
    r = run("keydrive 1\n");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.message.find("line 1: keydrive 1: no level is chosen"), std::string::npos) << r.message;
}

// What the music import does: ask for a track or a folder from a deferred task, a frame after
// the call, and write down the answer.
class Importer : public core::ScriptOf<Importer> {
public:
    static constexpr std::string_view kClassName = "Importer";
    static void bind(core::Bindings& b) {
        b.add("importTrack", &Importer::importTrack);
        b.add("importFolder", &Importer::importFolder);
    }
    core::Ref<ui::Text> label;

    void importTrack() { startTask(ask(false)); }
    void importFolder() { startTask(ask(true)); }

private:
    core::Task ask(bool folderMode) {
        // The dialog isn't open yet when the call line returns, so a dialog command that follows
        // has to wait for it to appear.
        co_await core::Wait::nextFrame();
        dialogs::FileBrowser& fb = dialogs::FileBrowser::of(engine());
        fb.setFilters(true, {dialogs::FileBrowser::Filter{"Music", {".mp3", ".wav"}}});
        auto request = fb.showLoadDialog(folderMode, false, "", "Load Track", "Load");
        // The task sleeps until the dialog is answered. A cancelled request has no success, so
        // result() is read only when there is a path in it.
        co_await core::Wait::request(request);
        label->text = request->success() ? "picked " + request->result().at(0) : "cancelled";
    }
};

class DialogScenario : public Scenario {
protected:
    // The process id keeps test processes that run side by side out of each other's folder. It is
    // declared before song, whose initial value is built from it.
    std::filesystem::path dir = program_test::scratchBase() / ("scenario-dialog-" + std::to_string(::getpid()));
    std::string song = (dir / "song.mp3").string();

    void SetUp() override {
        Scenario::SetUp();
        std::filesystem::create_directories(dir);
        // Only the path is used here, so the content needn't be real music; the file just has to
        // exist to be picked.
        std::ofstream(song) << "not really an mp3";
        engine.scenes().registerScene(2, "Import", [](core::Engine& e, core::Scene&) {
            core::GameObject& label = e.createObject("Label");
            Importer& importer = e.createObject("Importer").addComponent<Importer>();
            importer.label = label.addComponent<ui::Text>();
        });
    }
    void TearDown() override {
        Scenario::TearDown();
        std::filesystem::remove_all(dir);
    }
};

TEST_F(DialogScenario, DialogCommandsAnswerTheDialogTheGameOpened) {
    const std::string folder = dir.string();
    // The path after "dialog pick" runs to the end of the line and needs no quotes, while the
    // expected label is quoted. Each answer overwrites the label, so every expectation reads the
    // latest one. The joined text is a temporary that lives until run returns, which keeps the
    // c_str() pointer valid.
    const auto r = run(("load 2\n"
                        "call Importer.importTrack\n"
                        "dialog pick " +
                        song +
                        "\n"
                        "expect text **/Label \"picked " +
                        song +
                        "\"\n"
                        "call Importer.importFolder\n"
                        "dialog pick " +
                        folder +
                        "\n"
                        "expect text **/Label \"picked " +
                        folder +
                        "\"\n"
                        "call Importer.importTrack\n"
                        "dialog cancel\n"
                        "expect text **/Label \"cancelled\"\n")
                           .c_str());
    EXPECT_EQ(r.exitCode, 0) << r.message;
}

TEST_F(DialogScenario, ADialogCommandWithNoDialogOrAPathItCannotTakeFails) {
    struct Case {
        std::string script;
        std::string message;
    };
    // The first two cases never ask for a dialog, so they fail after the wait of 120 frames. The
    // others open one and offer a path that doesn't exist or is of the wrong kind: a file for a
    // folder, a folder for a file.
    const Case cases[] = {
        {"load 2\ndialog cancel\n", "line 2: dialog cancel: no file dialog opened within 120 frames"},
        {"load 2\ndialog pick " + song + "\n", "line 2: dialog pick " + song + ": no file dialog opened"},
        {"load 2\ncall Importer.importTrack\ndialog pick " + song + "x\n",
         "line 3: dialog pick " + song + "x: '" + song + "x' does not exist"},
        {"load 2\ncall Importer.importFolder\ndialog pick " + song + "\n", "is a file; the dialog asks for a folder"},
        {"load 2\ncall Importer.importTrack\ndialog pick " + dir.string() + "\n",
         "is a folder; the dialog asks for a file"},
    };
    // A dialog still open after a case is cancelled at the end of the loop body, so the next case
    // can't answer an old one. The service pointer may be null, hence the test.
    for (const Case& c : cases) {
        const auto r = run(c.script.c_str());
        EXPECT_EQ(r.exitCode, 1) << c.script;
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        // A failed pick leaves the dialog open, as a player would find it.
        if (dialogs::FileBrowser* fb = engine.service<dialogs::FileBrowser>()) fb->cancel();
    }
}

}  // namespace
