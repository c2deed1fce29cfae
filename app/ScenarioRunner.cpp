/*
 * Plays a scenario script against the running game, one command after another, and stops at the
 * first that fails. execute() matches the command's name and does the work itself or passes it to
 * a helper; both answer with an empty string for success or with the reason for failure, to which
 * run() adds the line. Most commands that act also run frames, so their effect has landed before
 * the next line looks, while the expectations read state without running any. Arguments are taken
 * by position and converted without checks in many places, so a script must arrive with them
 * already verified.
 */
#include "app/ScenarioRunner.h"

#include "app/CommandLine.h"
#include "app/KeyDriver.h"

#include "game/Autopilot.h"
#include "game/CarBehavior.h"
#include "music/MusicManager.h"
#include "music/MusicPlayer.h"
#include "platform/audio/AudioLoadRequest.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Scene.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/VideoOverlay.h"
#include "platform/storage/ImportCopy.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "platform/vehicle/VehicleController.h"

#include <SDL2/SDL.h>

#include <charconv>
#include <chrono>
#include <thread>
#include <cmath>

namespace {

// Puts the command back together for a failure message, name first and then the arguments, as in
// load 3. Quotes are not put back.
std::string describe(const ScenarioCommand& c) {
    std::string s = c.name;
    for (const std::string& a : c.args) s += " " + a;
    return s;
}

// The first active object in the loaded scenes with a script of that class.
core::Script* findScript(core::Engine& engine, std::string_view className) {
    core::Script* found = nullptr;
    // Returning false from the callback ends the walk, so the first match wins.
    engine.forEachObject(false, [&](core::GameObject& o) {
        for (const auto& c : o.components()) {
            core::Script* s = c->asScript();
            // asScript() gives null for components that are not scripts, and one already destroyed
            // may still be in the list, so both are passed over.
            if (s && !c->isDestroyed() && s->className() == className) {
                found = s;
                return false;
            }
        }
        return true;
    });
    return found;
}

// The whole text must be one number that fits an int: -3 passes, while an empty text, +5, 12a and
// an overflow are refused. After false, out is not to be used: 12a leaves 12 in it.
bool parseInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}

}  // namespace

// A failure gives exit code 1 and ends the script there, since later lines build on the state the
// earlier ones left.
ScenarioRunner::Result ScenarioRunner::run(const ScenarioScript& script) {
    for (const ScenarioCommand& command : script.commands()) {
        const std::string failure = execute(command);
        if (!failure.empty())
            return Result{1, "line " + std::to_string(command.line) + ": " + describe(command) + ": " + failure};
    }
    return Result{0, "every expectation held (" + std::to_string(script.commands().size()) + " lines)"};
}

std::string ScenarioRunner::execute(const ScenarioCommand& c) {
    core::Engine& engine = c_.engine;
    const std::string& name = c.name;
    auto object = [&](const std::string& path) { return engine.findByPath(path); };

    if (name == "load") {
        // std::stoi throws on text that is no number, so this relies on a checked argument, as do
        // the other conversions in this function.
        const int index = std::stoi(c.args[0]);
        if (!engine.scenes().hasScene(index)) return "no scene with build index " + c.args[0];
        engine.scenes().load(index);
        // Gives the requested load a frame to happen in, so the next line finds the new scene.
        c_.loop.step();
        return {};
    }
    if (name == "wait") {
        c_.loop.runSeconds(std::stod(c.args[0]));
        return {};
    }
    if (name == "frames") {
        c_.loop.runFrames(static_cast<std::uint64_t>(std::stoll(c.args[0])));
        return {};
    }
    if (name == "settle") return settle();
    if (name == "resize") return resize(c.args[0]);
    if (name == "press") {
        core::GameObject* o = object(c.args[0]);
        if (!o) return "no object at that path";
        if (!o->activeInHierarchy()) return "the object is hidden";
        // The press goes to the object's place on screen, which has to match the current state and
        // not the last frame's layout.
        c_.ui.layoutNow();
        if (!c_.ui.press(*o)) return "the object has no place on screen to press";
        c_.loop.step();
        return {};
    }
    if (name == "call") return call(c);
    if (name == "drop") {
        if (!engine.input().dropFile(c.args[0])) return "nothing in the game takes dropped files here";
        return {};
    }
    if (name == "autopilot") {
        // Any argument other than off engages the autopilot.
        if (c.args[0] == "off") {
            Autopilot::disengage(engine);
            return {};
        }
        std::string why;
        if (!Autopilot::engage(engine, &why)) return why;
        return {};
    }
    if (name == "drive") {
        // The shown car: the one whose objectives run, else any car that is shown.
        vehicle::VehicleController* car = nullptr;
        if (CarBehavior* shown = engine.findObjectOfType<CarBehavior>())
            car = shown->gameObject().getComponent<vehicle::VehicleController>();
        if (!car) car = engine.findObjectOfType<vehicle::VehicleController>();
        if (!car) return "no car is shown";
        // The car may be destroyed while the seconds run, for instance by a scene change, so it is
        // looked up again through this reference before its input is cleared.
        const core::Ref<vehicle::VehicleController> held(*car);
        // The handbrake is an optional fifth argument, after the three inputs and the seconds, and
        // only 1 pulls it.
        const bool handbrake = c.args.size() > 4 && c.args[4] == "1";
        // The input stays set for all the frames below, so it has to be cleared afterwards or the
        // car would drive on into the next lines.
        car->setInput(std::stof(c.args[0]), std::stof(c.args[1]), std::stof(c.args[2]), handbrake);
        c_.loop.runSeconds(std::stod(c.args[3]));
        if (vehicle::VehicleController* still = held.get()) still->clearInput();
        return {};
    }
    if (name == "key down" || name == "key up" || name == "key tap") return pressKey(c);
    if (name == "keydrive") return keyDrive(std::stod(c.args[0]));
    if (name == "dialog pick" || name == "dialog cancel") return answerDialog(c);
    if (name == "ad") return answerAd(c);
    if (name == "screenshot") {
        std::string error;
        // The callback may be empty, in which case the runner cannot take pictures.
        if (!c_.screenshot) return "no renderer";
        if (!c_.screenshot(c.args[0], &error)) return error;
        return {};
    }
    if (name == "expect pref") return expectPref(c);
    if (name == "expect text") {
        core::GameObject* o = object(c.args[0]);
        if (!o) return "no object at that path";
        const ui::Text* t = o->getComponent<ui::Text>();
        if (!t) return "the object has no text label";
        if (t->text != c.args[1]) return "the text is \"" + t->text + "\"";
        return {};
    }
    if (name == "expect shown" || name == "expect hidden") {
        core::GameObject* o = object(c.args[0]);
        if (!o) return "no object at that path";
        const bool shown = o->activeInHierarchy();
        // One test serves both names: the right side is true for expect shown and false for expect
        // hidden, so a difference is a failure either way.
        if (shown != (name == "expect shown")) return shown ? "it is shown" : "it is hidden";
        return {};
    }
    if (name == "expect interactable" || name == "expect locked") {
        core::GameObject* o = object(c.args[0]);
        if (!o) return "no object at that path";
        const ui::Selectable* control = o->getComponent<ui::Selectable>();
        if (!control) return "the object has no button or slider";
        // The same pairing as for shown and hidden: expect locked wants the flag to be false.
        if (control->interactable != (name == "expect interactable"))
            return control->interactable ? "it takes taps" : "it is locked";
        return {};
    }
    if (name == "expect slider") {
        core::GameObject* o = object(c.args[0]);
        if (!o) return "no object at that path";
        const ui::Slider* slider = o->getComponent<ui::Slider>();
        if (!slider) return "the object has no slider";
        // Within a hundredth: a press lands on a pixel, not on the exact value.
        if (std::fabs(slider->value() - std::stof(c.args[1])) > 0.01f)
            return "the slider is at " + std::to_string(slider->value());
        return {};
    }
    if (name == "expect inside") return expectInside(c.args[0]);
    if (name == "expect scene") {
        const int index = engine.scenes().activeIndex();
        if (index != std::stoi(c.args[0])) return "the scene is " + std::to_string(index);
        return {};
    }
    if (name == "expect timescale") {
        const double want = std::stod(c.args[0]);
        const double have = engine.time().timeScale();
        // The tolerance grows with the expected value but not below 1e-9: for 0.5 it is 1e-9, for
        // 100 it is 1e-7.
        if (std::fabs(have - want) > 1e-9 * std::max(1.0, std::fabs(want)))
            return "the time scale is " + std::to_string(have);
        return {};
    }
    if (name == "expect log") {
        if (!c_.log.contains(c.args[0])) return "no log line contains it";
        return {};
    }
    if (name == "expect music") {
        const MusicPlayer* player = MusicPlayer::instance.get();
        if (!player) return "there is no music player";
        const bool playing = player->IsPlaying();
        // Any argument other than playing expects silence.
        if (playing != (c.args[0] == "playing")) return playing ? "the music is playing" : "no music is playing";
        return {};
    }
    return "unknown command";
}

// Queues the event but runs no frame, so the caller decides when the game gets to see it.
std::string ScenarioRunner::pushKey(SDL_Scancode code, bool down) {
    // Without the events subsystem there is no queue, and the press would be lost.
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return "there is no SDL event queue to press keys through";
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.timestamp = SDL_GetTicks();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = code;
    // Both codes are filled in, as a reader may look at either. The key code is found through the
    // scancode's name.
    e.key.keysym.sym = SDL_GetKeyFromName(SDL_GetScancodeName(code));
    // Only a negative result is an error. SDL answers 0 when an event filter dropped the event,
    // which passes here.
    if (SDL_PushEvent(&e) < 0) return std::string("the key event was not queued: ") + SDL_GetError();
    return {};
}

std::string ScenarioRunner::pressKey(const ScenarioCommand& c) {
    const SDL_Scancode code = SDL_GetScancodeFromName(c.args.at(0).c_str());
    // A change lands in the next frame that runs, as a keyboard's would, so keys pressed on
    // consecutive lines go down together; a tap is held as briefly as a quick finger does.
    const bool down = c.name != "key up";
    if (std::string why = pushKey(code, down); !why.empty()) return why;
    // A plain down or up ends here without running a frame.
    if (c.name != "key tap") return {};
    // The key is held over these frames before it is released; the single step further down lets
    // the game see the release.
    c_.loop.runFrames(kTapFrames);
    if (std::string why = pushKey(code, false); !why.empty()) return why;
    c_.loop.step();
    return {};
}

// Drives through key events instead of setting the car's input: each frame the driver names the
// keys it wants, and the changes go out through pushKey().
std::string ScenarioRunner::keyDrive(double seconds) {
    std::string why;
    std::optional<KeyDriver> driver = KeyDriver::start(c_.engine, &why);
    if (!driver) return why;
    struct Held {
        SDL_Scancode code;
        bool KeyDriver::Keys::*wanted;
        bool down = false;
    };
    // Pairs each key with the driver's flag for it and remembers whether it is down; nothing is
    // down at the start.
    Held held[] = {{SDL_SCANCODE_LEFT, &KeyDriver::Keys::left},
                   {SDL_SCANCODE_RIGHT, &KeyDriver::Keys::right},
                   {SDL_SCANCODE_UP, &KeyDriver::Keys::up},
                   {SDL_SCANCODE_DOWN, &KeyDriver::Keys::down}};
    auto press = [&](const KeyDriver::Keys& keys) -> std::string {
        for (Held& h : held) {
            // Only changes are sent. A left turn wanted for 30 frames makes one key down at its
            // start and one key up after it.
            if (keys.*h.wanted == h.down) continue;
            h.down = keys.*h.wanted;
            if (std::string failed = pushKey(h.code, h.down); !failed.empty()) return failed;
        }
        return {};
    };
    // Seconds are turned into a count of fixed frames, so the drive does not depend on the
    // machine's speed. A quit request ends it early, and the keys are still released below.
    for (auto frames = core::FrameLoop::framesFor(seconds); frames > 0 && !c_.engine.quitRequested(); --frames) {
        if (std::string failed = press(driver->decide(core::FrameLoop::kFrameSeconds)); !failed.empty()) return failed;
        c_.loop.step();
    }
    // Hands off the keys.
    if (std::string failed = press(KeyDriver::Keys{}); !failed.empty()) return failed;
    // The releases are only queued so far; this frame delivers them before the next line runs.
    c_.loop.step();
    return {};
}

// Waits until the audio loads, the import copies, the music imports and the main thread's queue
// are all empty at the same time.
std::string ScenarioRunner::settle() {
    // Headless frames outrun the loads on worker threads; let them land first.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio::AudioLoadRequest::inFlight() > 0 || storage::ImportCopy::inFlight() > 0 ||
           MusicManager::importsUnderWay() > 0 || c_.engine.mainThread().pending() > 0) {
        // The limit is in real time, because worker threads do not follow the game's clock.
        if (std::chrono::steady_clock::now() > deadline) return "background loads still running after 10 s";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Finished work may queue tasks for the main thread, and those need a frame to run;
        // without it the pending count might not reach zero.
        c_.loop.runFrames(1);
    }
    // One more frame lets the game react to what landed last, and makes settle run at least one
    // even when nothing was under way.
    c_.loop.runFrames(1);
    return {};
}

std::string ScenarioRunner::call(const ScenarioCommand& c) {
    const std::string& qualified = c.args[0];
    // Splits at the first dot, so the class is what stands before it and the operation all that
    // follows. Without a dot both come out as the whole text, because npos + 1 wraps to 0.
    const std::size_t dot = qualified.find('.');
    const std::string className = qualified.substr(0, dot);
    const std::string operation = qualified.substr(dot + 1);
    core::Script* target = findScript(c_.engine, className);
    if (!target) return "no active object carries a " + className + " script";
    const core::Bindings::Binding* b = c_.engine.bindings().find(className, operation);
    if (!b) return qualified + " is not a bound operation";
    core::BindArg arg;
    const bool hasArg = c.args.size() > 1;
    // The argument is checked against the kind the operation was bound with, so a wrong line fails
    // with a clear reason before anything is invoked.
    switch (b->kind) {
    case core::ArgKind::None:
        if (hasArg) return qualified + " takes no argument";
        break;
    case core::ArgKind::Int: {
        int v = 0;
        // hasArg is tested first, which keeps args[1] from being read when it is not there.
        if (!hasArg || !parseInt(c.args[1], v)) return qualified + " takes one whole number";
        arg = v;
        break;
    }
    case core::ArgKind::String:
        if (!hasArg) return qualified + " takes one text";
        arg = c.args[1];
        break;
    }
    if (!c_.engine.bindings().invoke(*target, operation, arg)) return "the call failed (see the log)";
    return {};
}

std::string ScenarioRunner::answerDialog(const ScenarioCommand& c) {
    // The game opens its dialog from a deferred task, a frame or so after the press that asks.
    dialogs::FileBrowser* browser = c_.engine.service<dialogs::FileBrowser>();
    for (int frame = 0; !browser || !browser->isOpen(); ++frame) {
        // Checked before the step, so exactly kDialogWaitFrames frames run before giving up, and a
        // dialog that is already open costs none.
        if (frame == kDialogWaitFrames)
            return "no file dialog opened within " + std::to_string(kDialogWaitFrames) + " frames";
        c_.loop.step();
        // Looked up again after each frame, as the service may appear or change while the game
        // runs.
        browser = c_.engine.service<dialogs::FileBrowser>();
    }
    if (c.name == "dialog cancel") {
        browser->cancel();
    } else if (std::string why = browser->pick(c.args.at(0)); !why.empty()) {
        return why;
    }
    // The task waiting on the dialog resumes in this frame.
    c_.loop.step();
    return {};
}

std::string ScenarioRunner::answerAd(const ScenarioCommand& c) {
    if (c.args.at(0) == "wait") {
        // The networks answer in real time; what they hand the main thread runs a frame
        // later, and may ask them again (a closed video requests the next).
        for (int round = 0; round < 3; ++round) {
            // Each round waits for the networks and then runs a frame, so an answer that leads to
            // a new request is followed through up to three times.
            sdk::AdWorker::finishAll();
            c_.loop.step();
        }
        return {};
    }
    // A show goes out from a button or a network's answer, a frame or more after the line
    // that asked; the networks' own threads may still be on their way to it.
    sdk::VideoOverlay* overlay = c_.engine.service<sdk::VideoOverlay>();
    for (int frame = 0; !overlay || !overlay->isShown(); ++frame) {
        // Counted as for the dialog: kAdWaitFrames frames run before this gives up.
        if (frame == kAdWaitFrames) return "no video ad was shown within " + std::to_string(kAdWaitFrames) + " frames";
        // Flushed before each frame, so a show already on its way through a network's thread can
        // reach the overlay.
        sdk::AdWorker::flushAll();
        c_.loop.step();
        overlay = c_.engine.service<sdk::VideoOverlay>();
    }
    const std::string& how = c.args.at(0);
    // watch plays the video to its end and skip closes it; any other word makes the ad fail.
    if (how == "watch") overlay->finish();
    else if (how == "skip") overlay->close();
    else overlay->fail();
    // The network raises its events on its thread; whatever they hand the main thread runs
    // in the next frame.
    sdk::AdWorker::flushAll();
    c_.loop.step();
    return {};
}

// Quotes decide the type: a last argument without them is compared as an integer, a quoted one as
// text, so 5 and "5" are different expectations.
std::string ScenarioRunner::expectPref(const ScenarioCommand& c) {
    const std::string& key = c.args[0];
    const std::string& want = c.args[1];
    int wantInt = 0;
    if (!c.lastQuoted) {
        if (!parseInt(want, wantInt)) return "'" + want + "' is not a whole number; quote a text";
        // A missing key reads as 0, so expecting 0 also holds for a key that was never stored.
        const int have = c_.prefs.getInt(key, 0);
        if (have != wantInt) return "it is " + std::to_string(have);
        return {};
    }
    // A missing key or an integer reads as this marker, so it never equals a stored text.
    const std::string marker = "\x01missing";
    const std::string have = c_.prefs.getString(key, marker);
    if (have == marker) return "it holds no text";
    if (have != want) return "it is \"" + have + "\"";
    return {};
}

std::string ScenarioRunner::resize(const std::string& size) {
    const auto wh = CommandLine::parseSize(size);
    if (!wh) return "'" + size + "' is not WIDTHxHEIGHT";
    // The callback also renews the offscreen frame; without one, only the layout learns the new
    // size.
    if (c_.resize) c_.resize(wh->first, wh->second);
    else c_.ui.setScreenSize(wh->first, wh->second);
    // Runs a frame at the new size before the next line measures or presses anything.
    c_.loop.step();
    return {};
}

std::string ScenarioRunner::expectInside(const std::string& path) {
    core::GameObject* o = c_.engine.findByPath(path);
    if (!o) return "no object at that path";
    if (!o->activeInHierarchy()) return "the object is hidden";
    // Measures the state as it is now, including changes made since the last frame.
    c_.ui.layoutNow();
    const std::optional<ui::Rect> r = c_.ui.rectOf(*o);
    if (!r) return "the object has no place on screen";
    const glm::vec2 window = c_.ui.screenSize();
    // Half a pixel of rounding either way is still on screen.
    constexpr float kSlack = 0.5f;
    // All four edges are tested. In a window 1280 wide, an object at x 1200 with width 80.4 ends
    // at 1280.4 and passes; with width 81 it ends at 1281 and fails.
    const bool inside = std::isfinite(r->x) && std::isfinite(r->y) && r->x >= -kSlack && r->y >= -kSlack &&
                        r->x + r->w <= window.x + kSlack && r->y + r->h <= window.y + kSlack;
    if (inside) return {};
    auto n = [](float v) { return std::to_string(static_cast<int>(std::lround(v))); };
    return "its rect " + n(r->x) + "," + n(r->y) + " " + n(r->w) + "x" + n(r->h) + " leaves the " + n(window.x) + "x" +
           n(window.y) + " window";
}
