#pragma once

#include "app/ScenarioScript.h"

#include <SDL2/SDL_scancode.h>

#include <filesystem>
#include <functional>
#include <string>

namespace core {
class Engine;
class FrameLoop;
class LogCapture;
}  // namespace core
namespace storage {
class PrefsStore;
}
namespace ui {
class UiSystem;
}

// Runs an automation script against the running game, through the same frame loop, event
// system and bindings as a player's input. Stops at the first failed expectation.
class ScenarioRunner {
public:
    struct Context {
        core::Engine& engine;
        core::FrameLoop& loop;
        ui::UiSystem& ui;
        storage::PrefsStore& prefs;
        const core::LogCapture& log;
        // Renders the current frame into a PNG; false with a reason when it cannot.
        std::function<bool(const std::filesystem::path&, std::string*)> screenshot;
        // Gives the window (headless: the frame) a new size in pixels; without it only the
        // layout takes the new size.
        std::function<void(int, int)> resize = {};
    };

    struct Result {
        int exitCode = 0;  // 0 every expectation held, 1 a line failed
        std::string message;
    };

    explicit ScenarioRunner(Context context) : c_(std::move(context)) {}

    Result run(const ScenarioScript& script);

private:
    // Empty when the command succeeded, else why it failed.
    std::string execute(const ScenarioCommand& command);
    std::string settle();
    std::string call(const ScenarioCommand& command);
    std::string expectPref(const ScenarioCommand& command);
    // "expect inside PATH": the element's laid-out rect lies wholly inside the window.
    std::string expectInside(const std::string& path);
    // "resize WxH": the new size, and one frame laid out at it.
    std::string resize(const std::string& size);
    // "key down NAME" and "key up NAME" push an SDL key event, read by the program's input in
    // the next frame as a keyboard's is; "key tap NAME" holds the key kTapFrames frames and
    // runs one more after letting go.
    std::string pressKey(const ScenarioCommand& command);
    std::string pushKey(SDL_Scancode code, bool down);
    // "keydrive SECONDS": a KeyDriver holds the arrow keys, through the same events.
    std::string keyDrive(double seconds);
    // "dialog pick PATH" and "dialog cancel" answer the open file dialog, waiting up to
    // kDialogWaitFrames for one to open.
    std::string answerDialog(const ScenarioCommand& command);

    // "ad watch", "ad skip" and "ad fail" answer the shown video ad, waiting up to
    // kAdWaitFrames for one to show; "ad wait" waits out the networks' pending answers.
    std::string answerAd(const ScenarioCommand& command);

    static constexpr int kDialogWaitFrames = 120;
    static constexpr int kTapFrames = 6;
    static constexpr int kAdWaitFrames = 300;

    Context c_;
};
