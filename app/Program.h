#pragma once

#include "app/AutopilotRun.h"
#include "app/CommandLine.h"
#include "app/FrameRenderer.h"
#include "app/FrameStats.h"

#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/QualitySetting.h"
#include "platform/render/RenderQuality.h"
#include "platform/storage/InstanceLock.h"
#include "platform/ui/UiSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RunServices;
namespace audio {
class AudioDevice;
class Mixer;
}  // namespace audio
namespace haptics {
class Haptics;
}
namespace storage {
class DataFolder;
class PrefsStore;
class Settings;
}  // namespace storage
namespace render {
class GlContext;
class Renderer;
}  // namespace render

// The game program: sets up the data folder, the preferences, the engine and its scenes, and
// runs them in a window, headless, or under a scenario. It lets the scenes change the picture
// quality while the game runs (render::QualitySetting, provided to the engine).
class Program : private render::QualitySetting {
public:
    // run()'s result when another game already runs on the same data folder.
    static constexpr int kExitFolderInUse = 3;

    explicit Program(CommandLine options);
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    int run();

private:
    int runWindowed();
    int runHeadless(std::uint64_t frames);
    int runScenario();
    int runAutopilot();
    // --autopilot-for: the levels in turn until the real seconds or --frames run out.
    int runAutopilotFor(AutopilotRun& run, const std::vector<AutopilotRun::Choice>& choices, double seconds);
    int runBenchRender(double seconds);
    // Sets up what every headless frame needs: the offscreen drawing of --render and the
    // frame clock of --frame-stats. False, having said why, when no offscreen GL can be made.
    bool prepareHeadlessFrames();
    // The frame clock goes after the drawing systems, so its render step follows the drawing.
    void watchFrames();
    // Gives a new renderer the run's quality, chosen (and logged) with the first one.
    void applyQuality();
    // render::QualitySetting: before the first renderer, the level it will be made at as far as
    // the command line and the settings file tell. A change is kept in the settings file.
    render::RenderQuality::Level quality() const override;
    void setQuality(render::RenderQuality::Level level) override;
    // Renders the current state offscreen into a PNG.
    bool screenshot(const std::filesystem::path& file, std::string* error);
    bool ensureOffscreenRenderer(std::string* error);
    // A new window size for a headless run: the layout at once, the offscreen frame at the next picture.
    void resizeHeadless(int width, int height);
    void startFirstScene();
    void startAudio(bool realDevice);
    void stopAudio();
    void logSummary() const;
    // The store for dataDir_ once the folder is this game's alone; null when another game has it.
    std::unique_ptr<storage::PrefsStore> openPrefs();

    CommandLine options_;
    std::filesystem::path dataDir_;
    // Released after the store has closed (members go in reverse order).
    storage::InstanceLock lock_;
    std::unique_ptr<storage::PrefsStore> prefs_;
    // The data folder as this game's engine knows it, once the folder is this game's alone.
    std::unique_ptr<storage::DataFolder> dataFolder_;
    // The game's own settings for the run, apart from its preferences.
    std::unique_ptr<storage::Settings> settings_;
    core::Engine engine_;
    ui::UiSystem ui_{engine_};
    physics::PhysicsWorld physics_{engine_};
    core::FrameLoop loop_{engine_};
    std::unique_ptr<render::GlContext> gl_;
    std::unique_ptr<render::Renderer> renderer_;
    std::optional<render::RenderQuality::Level> quality_;
    // Headless frames drawn offscreen (--render, --bench-render); in the engine only then.
    FrameRenderer offscreenFrames_{FrameRenderer::Present::SwapAndFinish};
    bool drawingOffscreen_ = false;
    FrameStats frameStats_;
    std::unique_ptr<audio::AudioDevice> audioDevice_;
    std::unique_ptr<audio::Mixer> mixer_;
    // The pads' and joysticks' rumble in a windowed run; headless runs keep the engine's own,
    // which only counts.
    std::unique_ptr<haptics::Haptics> haptics_;
    // Held by run() for its whole length (and in the browser, for the page's).
    std::unique_ptr<RunServices> services_;
    // The windowed run was handed to the browser's frames, which go on after run() returns.
    bool runsInBrowser_ = false;
};
