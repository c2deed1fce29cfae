/*
 * Carries one run of the game from command line to exit code. The constructor claims the data
 * folder, opens what is stored there, hands it to the engine and registers the scenes; run() then
 * starts the audio and goes down one of five paths: render benchmark, autopilot, scenario, plain
 * headless or window. The first four share prepareHeadlessFrames() and loop_, while the window has
 * a loop of its own. The GL context and the renderer are made as a pair when a path first needs
 * them, and quality_ outlives them so that a replacement renderer draws at the same level. The
 * destructor takes systems out of the engine before freeing what they use.
 */
#include "app/Program.h"

#include "app/AutopilotRun.h"
#include "app/QualityChoice.h"
#include "app/RunServices.h"
#include "app/ScenarioRunner.h"
#include "app/ScenarioScript.h"
#include "app/SdlInput.h"
#include "app/WindowedLoop.h"
#ifdef __EMSCRIPTEN__
#include "app/WebFrameLoop.h"
#endif

#include "platform/audio/MixRecorder.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/SdlAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/LogCapture.h"
#include "platform/core/Random.h"
#include "platform/haptics/DeviceRumble.h"
#include "platform/haptics/Haptics.h"
#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/DeviceInfo.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrefsStore.h"
#include "platform/storage/Settings.h"
#include "scenes/SceneTable.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

constexpr std::uint64_t kDefaultHeadlessFrames = 600;  // ten simulated seconds
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 720;
// Used when --bench-render comes without --autopilot; it goes through the same parser as a list
// from the command line.
constexpr const char* kBenchLevel = "desert:10";

// Why there is no display to open a window on, or empty when there is one.
std::string missingDisplay() {
    // Tries the video subsystem out and shuts it down again. SDL counts these starts, so the quit
    // below undoes just this one; after a failed start there is nothing to undo.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return std::string("SDL has no video: ") + SDL_GetError();
    const char* driver = SDL_GetCurrentVideoDriver();
    std::string reason;
    // A successful start is not enough: the offscreen and dummy drivers start without a display
    // but show nothing to a player.
    if (!driver) {
        reason = "SDL chose no video driver";
    } else if (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
        reason = std::string("SDL fell back to its '") + driver + "' video driver";
    }
    // The driver's name has been copied into reason by now, so the text does not depend on SDL's
    // own string after the quit.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return reason;
}

// Answers true once the given real seconds from now have passed.
std::function<bool()> deadline(double seconds) {
    using Clock = std::chrono::steady_clock;
    // Fractions of a second survive the cast down to the clock's tick, so 1.5 on a nanosecond
    // clock becomes 1,500,000,000 ticks. The steady clock does not jump when the system time is
    // changed.
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The end time is captured by value, since the function is called long after this one has
    // returned.
    return [end] { return Clock::now() >= end; };
}

}  // namespace

// When another game holds the folder the constructor stops halfway: prefs_, dataFolder_ and
// settings_ stay null and the engine gets neither systems nor scenes. Code that can run on such an
// object, run() and the destructor, has to allow for that.
Program::Program(CommandLine options) : options_(std::move(options)) {
    // Seeded before any scene is registered or loaded, so what they draw from the shared generator
    // follows from the seed.
    if (options_.seed) core::Random::shared().seed(*options_.seed);
    // Absolute once, here: the paths stored under it must not depend on the working folder.
    dataDir_ = storage::DataFolder::absolute(storage::DataFolder::resolve(options_.dataDir));
    // Comes before the other storage, because this call finds out whether the folder is free to
    // use.
    prefs_ = openPrefs();
    if (!prefs_) return;  // run() says so and touches nothing
    dataFolder_ = std::make_unique<storage::DataFolder>(dataDir_);
    // These objects stay owned by this class, so each provide here is matched by a withdraw in the
    // destructor.
    engine_.provide<storage::DataFolder>(*dataFolder_);
    engine_.provide<storage::PrefsStore>(*prefs_);
    // A variable that is set but empty counts as not set. The flag passed on is true when the
    // folder was named by the command line or by this variable.
    const char* dataEnv = std::getenv("KESTROVA_DATA_DIR");
    settings_ = storage::Settings::open(
        storage::Settings::folderFor(dataDir_, options_.dataDir.has_value() || (dataEnv && *dataEnv)));
    engine_.provide<storage::Settings>(*settings_);
    // The conversion to the private base works only inside this class; others reach quality() and
    // setQuality() through the engine.
    engine_.provide<render::QualitySetting>(*this);
    engine_.addSystem(ui_);
    engine_.addSystem(physics_);
    // The size set here is the one that both the window and the offscreen frame are later made at,
    // 1280 by 720 unless the command line gives another.
    const auto [width, height] = options_.size.value_or(std::pair{kWindowWidth, kWindowHeight});
    ui_.setScreenSize(width, height);
    registerScenes(engine_.scenes());
}

// The lock is tried before the store is opened, so a folder that another game holds is turned away
// with its preferences unopened.
std::unique_ptr<storage::PrefsStore> Program::openPrefs() {
    // A folder that cannot be made leaves nothing to lock; the store says why and keeps the
    // session in memory.
    if (!storage::DataFolder::ensure(dataDir_, nullptr)) return storage::PrefsStore::open(dataDir_);
    // Kept in a member, not a local, so the folder stays claimed for as long as the program object
    // lives.
    lock_ = storage::InstanceLock::acquire(dataDir_);
    switch (lock_.state()) {
    case storage::InstanceLock::State::Taken: return nullptr;
    case storage::InstanceLock::State::Unavailable:
        // Where no lock file can be made nothing else can be saved either: read what is there.
        core::Log::warning("KESTROVA", lock_.error() + "; a second game on this folder cannot be told apart");
        return storage::PrefsStore::openReadOnly(dataDir_, storage::DataFolder::unwritableReason(lock_.osError()));
    case storage::InstanceLock::State::Held:
        // Held can still come with an error text. The run goes on with the ordinary store and the
        // doubt is only logged.
        if (!lock_.error().empty())
            core::Log::warning("KESTROVA", lock_.error() + "; a second game on this folder cannot be told apart");
        break;
    }
    return storage::PrefsStore::open(dataDir_);
}

// Also runs after a constructor that stopped early and after a run without window, audio or
// rumble, hence the null checks on the way down.
Program::~Program() {
    // Both removals happen whether or not the systems were added, and runWindowed() may have taken
    // frameStats_ out already, so removeSystem() has to accept a system the engine does not hold.
    engine_.removeSystem(frameStats_);
    engine_.removeSystem(offscreenFrames_);
    stopAudio();
    // The renderer goes before the context, as GL objects can be deleted only while their context
    // exists. offscreenFrames_ was given plain pointers to both and is out of the engine by now.
    renderer_.reset();
    gl_.reset();
    if (prefs_) engine_.withdraw<storage::PrefsStore>(*prefs_);
    if (dataFolder_) engine_.withdraw<storage::DataFolder>(*dataFolder_);
    if (settings_) engine_.withdraw<storage::Settings>(*settings_);
    if (haptics_) engine_.withdraw<haptics::Haptics>(*haptics_);
    engine_.withdraw<render::QualitySetting>(*this);
    // Asked with 0, SDL_WasInit() returns the mask of all running subsystems, so zero means there
    // is nothing to quit.
    if (SDL_WasInit(0) != 0) SDL_Quit();
}

void Program::startAudio(bool realDevice) {
    // Headless runs hear nothing and stay exact: the null device plays on the frame clock.
    audioDevice_ = realDevice ? audio::SdlAudioDevice::open() : std::make_unique<audio::NullAudioDevice>();
    std::unique_ptr<audio::MixRecorder> recorder;
    if (options_.recordAudio) {
        // A file that cannot be made is said once; the run goes on unrecorded.
        std::string error;
        // The recorder takes its rate and channel count from the device, so the device has to be
        // open first.
        recorder = audio::MixRecorder::create(*options_.recordAudio, audioDevice_->sampleRate(),
                                              audioDevice_->channels(), error);
        if (!recorder) core::Log::error("AUDIO", error + "; the run goes on without recording");
    }
    // The mixer works on a reference to the device, which must therefore outlive it. A null
    // recorder means that nothing is recorded.
    mixer_ = std::make_unique<audio::Mixer>(*audioDevice_, audio::Mixer::kAheadSeconds, std::move(recorder));
    engine_.addSystem(*mixer_);
}

// Undoes startAudio() backwards: out of the engine, then the mixer, then the device it refers to.
// It does nothing when run() gave up before the audio was started.
void Program::stopAudio() {
    if (mixer_) engine_.removeSystem(*mixer_);
    mixer_.reset();
    audioDevice_.reset();
}

// Returns the process's exit code: 3 for a folder in use, otherwise what the chosen path answers,
// where 0 is success.
int Program::run() {
    if (!prefs_) {
        std::fprintf(stderr, "Kestrova is already running on the data folder %s; close it first.\n", dataDir_.c_str());
        return kExitFolderInUse;
    }
    // Set before the services and the first scene exist, so they see the given amount from the
    // start.
    if (options_.deviceMemoryMB) sdk::DeviceInfo::setSystemMemoryMB(*options_.deviceMemoryMB);
    services_ = std::make_unique<RunServices>(engine_, dataDir_);
    // The window is what remains when none of the four other modes was asked for.
    const bool windowed =
        !options_.autopilot && !options_.scenario && !options_.headless && !options_.benchRenderSeconds;
    startAudio(windowed);
    if (windowed) {
        haptics_ = std::make_unique<haptics::Haptics>(std::make_unique<haptics::DeviceRumble>());
        engine_.provide<haptics::Haptics>(*haptics_);
    }
    // The order decides when several modes are given. With both --bench-render and --autopilot the
    // benchmark runs and takes its levels from the autopilot's list. Plain headless runs 600
    // frames unless --frames says otherwise.
    const int exitCode = options_.benchRenderSeconds ? runBenchRender(*options_.benchRenderSeconds)
                         : options_.autopilot        ? runAutopilot()
                         : options_.scenario         ? runScenario()
                         : options_.headless         ? runHeadless(options_.frames.value_or(kDefaultHeadlessFrames))
                                                     : runWindowed();
    // The browser runs the frames from here on: the run's services stay with the page.
    if (runsInBrowser_) return exitCode;
    // Printed whatever the exit code is, so a failed run still reports its frame times.
    if (options_.frameStats) {
        std::printf("%s\n", FrameStats::line(frameStats_.summary()).c_str());
        std::fflush(stdout);
    }
    services_.reset();
    return exitCode;
}

void Program::watchFrames() {
    // The benchmark needs the clock even without --frame-stats, since its report is built from the
    // same summary.
    if (!options_.frameStats && !options_.benchRenderSeconds) return;
    engine_.addSystem(frameStats_);
}

// Called before the first scene is loaded, so that drawing and timing cover the run from its first
// frame. After false the caller returns 1 without running any.
bool Program::prepareHeadlessFrames() {
    if ((options_.render || options_.benchRenderSeconds) && !drawingOffscreen_) {
        std::string error;
        if (!ensureOffscreenRenderer(&error)) {
            std::fprintf(stderr, "kestrova: the frames cannot be drawn offscreen: %s\n", error.c_str());
            return false;
        }
        // The target is set before the system joins the engine, so no frame reaches it without a
        // context and a renderer. drawingOffscreen_ keeps it from being added twice and tells
        // resizeHeadless() to renew the target.
        offscreenFrames_.setTarget(gl_.get(), renderer_.get());
        engine_.addSystem(offscreenFrames_);
        drawingOffscreen_ = true;
    }
    watchFrames();
    return true;
}

// Asks the most current source first: the live renderer, then the level already settled in this
// run, then the command line, the settings file and the default.
render::RenderQuality::Level Program::quality() const {
    if (renderer_) return renderer_->quality();
    if (quality_) return *quality_;
    if (options_.quality) return *options_.quality;
    if (settings_)
        if (const auto stored = render::RenderQuality::parse(settings_->getString(QualityChoice::kKey))) return *stored;
    // Before a context exists there is no renderer name to judge by, so this answer may differ
    // from the one applyQuality() settles later.
    return render::RenderQuality::defaultFor(gl_ ? gl_->rendererName() : std::string());
}

void Program::setQuality(render::RenderQuality::Level level) {
    // Remembered even while there is no renderer: applyQuality() gives it to the next one made,
    // ahead of the command line's level.
    quality_ = level;
    if (renderer_) renderer_->setQuality(level);
    if (settings_) QualityChoice::remember(level, *settings_);
    core::Log::info("RENDER", "quality " + std::string(render::RenderQuality::name(level)) + " chosen");
}

// Needs both gl_ and renderer_, so callers make the pair first.
void Program::applyQuality() {
    // Chosen once per run. A renderer made after a resize takes over the current level, including
    // a change made through setQuality() in the meantime.
    if (!quality_) {
        quality_ = QualityChoice::choose(options_.quality, settings_.get(), gl_->rendererName());
        core::Log::info("RENDER", "renderer: " + gl_->rendererName() + ", quality " +
                                      std::string(render::RenderQuality::name(*quality_)));
    }
    renderer_->setQuality(*quality_);
}

void Program::startFirstScene() {
    // Loaded at once rather than in the next frame, so the first frame already has its scene. With
    // no scene 0 the run goes on without one.
    if (engine_.scenes().hasScene(0)) engine_.scenes().loadNow(0);
}

void Program::logSummary() const {
    core::Log::info("KESTROVA", "ran " + std::to_string(loop_.framesRun()) + " frames, " +
                                    std::to_string(engine_.time().time()) + " s of game time, scene " +
                                    std::to_string(engine_.scenes().activeIndex()) + "; data folder " +
                                    dataDir_.string());
}

// Falls back to the headless demo twice: when SDL finds no real display, and when the window
// cannot be opened in spite of one.
int Program::runWindowed() {
    const std::string noDisplay = missingDisplay();
    if (!noDisplay.empty()) {
        std::printf(
            "kestrova: no display to open a window on (%s); running the headless demo instead: "
            "ten seconds of the start-up scene and the menu\n",
            noDisplay.c_str());
        std::fflush(stdout);
        return runHeadless(kDefaultHeadlessFrames);
    }
    render::GlContext::Options o;
    o.title = "Kestrova";
    o.width = ui_.screenSize().x;
    o.height = ui_.screenSize().y;
    o.visible = true;
    o.resizable = true;
    o.vsync = true;
    o.samples = 0;  // the renderer multisamples the 3D scene itself, by quality
    gl_ = render::GlContext::create(o);
    if (!gl_) {
        std::printf("kestrova: no window could be opened (see the log); running the headless demo instead\n");
        std::fflush(stdout);
        return runHeadless(kDefaultHeadlessFrames);
    }
    // The context has to exist before the renderer, and both before applyQuality(), which reads
    // the name of the one and sets the level of the other.
    renderer_ = std::make_unique<render::Renderer>();
    applyQuality();
    auto loop = std::make_unique<WindowedLoop>(engine_, ui_, *gl_, *renderer_, options_.frames);
    // The clock joins after the loop is built and before the first scene loads, which keeps it
    // behind the drawing and counting from the first frame.
    watchFrames();
    startFirstScene();
#ifdef __EMSCRIPTEN__
    // Ownership of the loop passes to the browser's side, and run() returns while the game is
    // still going. The flag stops run() from releasing the services those frames still use.
    WebFrameLoop::start(std::move(loop), engine_, ui_);
    runsInBrowser_ = true;
    return 0;
#endif
    while (loop->step()) {}
    // The loop goes first, but the context and the renderer live on in members for the screenshot
    // below.
    loop.reset();
    // Taken out of the engine, the clock still keeps its figures; run() prints them after this
    // returns.
    engine_.removeSystem(frameStats_);
    if (options_.screenshot) {
        // The back buffer is undefined after a swap: draw the last frame once more to read it.
        std::string error;
        // Brings the layout up to date first, since no frame of the loop does it for this extra
        // picture.
        ui_.layoutNow();
        renderer_->render(engine_, gl_->drawableSize());
        if (!render::Screenshot::save(*options_.screenshot, gl_->drawableSize(), &error)) {
            core::Log::error("KESTROVA", error);
            return 1;
        }
    }
    return 0;
}

// Runs exactly the given number of frames. It answers 1 when the frames cannot be drawn or the
// picture cannot be saved.
int Program::runHeadless(std::uint64_t frames) {
    if (!prepareHeadlessFrames()) return 1;
    startFirstScene();
    loop_.runFrames(frames);
    logSummary();
    if (options_.screenshot) {
        std::string error;
        // Works without --render as well: the offscreen renderer is then made here, after the
        // frames have run.
        if (!screenshot(*options_.screenshot, &error)) {
            core::Log::error("KESTROVA", "screenshot failed: " + error);
            return 1;
        }
    }
    return 0;
}

// A script that cannot be read ends the run with 2 before any scene is loaded, which sets it apart
// from a failed expectation, which gives 1.
int Program::runScenario() {
    std::string error;
    const std::optional<ScenarioScript> script = ScenarioScript::load(*options_.scenario, &error);
    if (!script) {
        std::fprintf(stderr, "kestrova: scenario %s: %s\n", options_.scenario->string().c_str(), error.c_str());
        return 2;
    }
    if (!prepareHeadlessFrames()) return 1;
    // Capturing starts before the first scene loads, so a script can also expect lines logged
    // during start-up.
    core::LogCapture log(false);
    // The keys a scenario presses are SDL events, read here as a keyboard's would be.
    SdlInput input(engine_, ui_, nullptr);
    engine_.addSystem(input);
    startFirstScene();
    // The runner works on references and on callbacks that capture this object, so all of them
    // must outlive run() below.
    ScenarioRunner runner(
        {engine_, loop_, ui_, *prefs_, log,
         [this](const std::filesystem::path& file, std::string* why) { return screenshot(file, why); },
         [this](int width, int height) { resizeHeadless(width, height); }});
    const ScenarioRunner::Result result = runner.run(*script);
    // input is a local, so it has to leave the engine before this function ends and destroys it.
    engine_.removeSystem(input);
    if (result.exitCode == 0) {
        std::printf("scenario passed: %s\n", result.message.c_str());
    } else {
        std::printf("scenario failed: %s\n", result.message.c_str());
    }
    std::fflush(stdout);
    return result.exitCode;
}

// Answers 2 for a level list that does not parse, 1 when a level was not completed or a picture
// failed, and 0 otherwise.
int Program::runAutopilot() {
    std::string error;
    const auto choices = AutopilotRun::parse(*options_.autopilot, &error);
    if (!choices) {
        std::fprintf(stderr, "kestrova: %s\n", error.c_str());
        return 2;
    }
    if (!prepareHeadlessFrames()) return 1;
    startFirstScene();
    AutopilotRun run(engine_, loop_, *prefs_);
    // The timed variant reports in its own way: it returns from here without the table or the
    // screenshot below.
    if (options_.autopilotSeconds) return runAutopilotFor(run, *choices, *options_.autopilotSeconds);
    std::vector<AutopilotRun::Outcome> outcomes;
    for (const AutopilotRun::Choice& choice : *choices) {
        outcomes.push_back(run.play(choice));
        std::printf("%s\n", outcomes.back().json().c_str());
        // Flushed after each level, so whoever reads the output gets a result as soon as it is
        // known.
        std::fflush(stdout);
    }
    bool allCompleted = true;
    for (const auto& o : outcomes) allCompleted = allCompleted && o.completed();
    // A single level is already told in full by its JSON line; the table is for comparing several.
    if (outcomes.size() > 1) {
        std::printf("\n%-8s %5s  %-9s %6s %5s %5s %7s %8s\n", "track", "level", "outcome", "drift", "flags", "chk",
                    "health", "seconds");
        for (const auto& o : outcomes)
            std::printf("%-8s %5d  %-9s %6d %5d %5d %7.0f %8.1f\n", o.choice.environment.c_str(), o.choice.level,
                        o.outcome.c_str(), o.drift, o.flags, o.checkpoints, o.health, o.gameSeconds);
    }
    if (options_.screenshot) {
        if (!screenshot(*options_.screenshot, &error)) {
            core::Log::error("KESTROVA", "screenshot failed: " + error);
            return 1;
        }
    }
    return allCompleted ? 0 : 1;
}

int Program::runAutopilotFor(AutopilotRun& run, const std::vector<AutopilotRun::Choice>& choices, double seconds) {
    const std::function<bool()> timeUp = deadline(seconds);
    const std::optional<std::uint64_t> frames = options_.frames;
    // Whichever limit is reached first ends the run. With --frames 1200 the answer is yes from the
    // 1200th frame on, even with time left; without --frames only the clock counts.
    const auto stop = [&] { return timeUp() || (frames && loop_.framesRun() >= *frames); };
    int levels = 0;
    int completed = 0;
    bool allCompleted = true;
    const bool played = run.playInTurn(choices, stop, [&](const AutopilotRun::Outcome& o) {
        std::printf("%s\n", o.json().c_str());
        std::fflush(stdout);
        ++levels;
        completed += o.completed() ? 1 : 0;
        // The level the time ran out in was cut short; every other one should have been won.
        allCompleted = allCompleted && (o.completed() || o.outcome == "stopped");
    });
    // The level cut short counts as played but not as completed: two won and a third stopped
    // prints 3 levels, 2 completed, and can still exit with 0.
    std::printf("autopilot-for: %d levels, %d completed, %llu frames\n", levels, completed,
                static_cast<unsigned long long>(loop_.framesRun()));
    std::fflush(stdout);
    return played && allCompleted ? 0 : 1;
}

// Uses gl_ and renderer_ unchecked further down: with benchRenderSeconds set,
// prepareHeadlessFrames() succeeds only once both exist.
int Program::runBenchRender(double seconds) {
    std::string error;
    const auto choices = AutopilotRun::parse(options_.autopilot.value_or(kBenchLevel), &error);
    if (!choices) {
        std::fprintf(stderr, "kestrova: %s\n", error.c_str());
        return 2;
    }
    if (!prepareHeadlessFrames()) return 1;
    startFirstScene();
    AutopilotRun run(engine_, loop_, *prefs_);
    using Clock = std::chrono::steady_clock;
    // Started after the context, the renderer and the first scene are made, so their cost stays
    // out of the frame rate.
    const Clock::time_point start = Clock::now();
    // A level that ends before the time is up starts again (the next one, for several).
    const bool played = run.playInTurn(*choices, deadline(seconds), [](const AutopilotRun::Outcome& o) {
        if (!o.played()) std::fprintf(stderr, "kestrova: --bench-render: %s\n", o.outcome.c_str());
    });
    if (!played) return 1;
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    const FrameStats::Summary stats = frameStats_.summary();
    const glm::ivec2 size = gl_->drawableSize();
    // The rate is frames over real time, so 600 frames in 10.0 s print as 60.0 fps. The temporary
    // strings behind the %s arguments live until printf returns.
    std::printf("bench-render: %dx%d, quality %s, renderer %s, %zu frames in %.1f s, %.1f fps; %s\n", size.x, size.y,
                std::string(render::RenderQuality::name(renderer_->quality())).c_str(), gl_->rendererName().c_str(),
                stats.frames, elapsed, static_cast<double>(stats.frames) / elapsed, FrameStats::times(stats).c_str());
    std::fflush(stdout);
    return 0;
}

// Does nothing when a renderer exists, so callers may ask before each picture. A video driver
// already set in the environment is kept, as setenv() is told not to overwrite. On failure
// renderer_ stays null and a later call tries again.
bool Program::ensureOffscreenRenderer(std::string* error) {
    if (renderer_) return true;
    // Headless pictures come from real GL without a display.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    render::GlContext::Options o;
    o.title = "Kestrova (offscreen)";
    const glm::ivec2 size = ui_.screenSize();
    o.width = size.x;
    o.height = size.y;
    o.visible = false;
    o.vsync = false;
    o.samples = 0;
    gl_ = render::GlContext::create(o);
    if (!gl_) {
        // error may be null; the reason is then left to the log.
        if (error) *error = "no offscreen GL context could be made (see the log)";
        return false;
    }
    renderer_ = std::make_unique<render::Renderer>();
    applyQuality();
    return true;
}

void Program::resizeHeadless(int width, int height) {
    ui_.setScreenSize(width, height);
    // The offscreen frame is made at the window's size; the next picture makes a new one.
    if (gl_ && gl_->drawableSize() != ui_.screenSize()) {
        // The frame system holds plain pointers to the pair, so they are cleared before the
        // objects go.
        offscreenFrames_.setTarget(nullptr, nullptr);
        renderer_.reset();
        gl_.reset();
        // Every frame drawn: the new frame is made at once.
        std::string error;
        if (drawingOffscreen_ && ensureOffscreenRenderer(&error))
            offscreenFrames_.setTarget(gl_.get(), renderer_.get());
        // error is filled only when the new renderer could not be made. The target is null in that
        // case and the run goes on.
        if (!error.empty()) core::Log::error("KESTROVA", "--render after a resize: " + error);
    }
}

// Draws a fresh picture instead of reading an earlier frame, and reads it back before any swap
// could leave the buffer undefined.
bool Program::screenshot(const std::filesystem::path& file, std::string* error) {
    if (!ensureOffscreenRenderer(error)) return false;
    // GL calls go to whichever context is current on the thread, so this one is selected before
    // drawing and reading.
    gl_->makeCurrent();
    ui_.layoutNow();
    renderer_->render(engine_, gl_->drawableSize());
    if (!render::Screenshot::save(file, gl_->drawableSize(), error)) return false;
    core::Log::info("KESTROVA", "screenshot written to " + file.string());
    return true;
}
