#include "music/MusicManager.h"
#include "music/MusicPlayer.h"
#include "music/PlayList.h"
#include "music/PlayListJson.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Engine.h"
#include "platform/core/FrameLoop.h"
#include "platform/core/Log.h"
#include "platform/dialogs/FileBrowser.h"
#include "platform/storage/DataFolder.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/UiSystem.h"
#include "scenes/SceneTable.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

fs::path benchFolder(const std::string& name) {
    // One folder per run, removed at exit.
    static const testing_support::TempFolder run("kestrova-bench-music");
    fs::path dir = run / name;
    fs::create_directories(dir);
    return dir;
}

// Five minutes of a tone, as a song-sized file. libsndfile writes MP3 through LAME, with an Info tag.
fs::path song(const fs::path& folder, const std::string& name, int format) {
    const fs::path path = folder / name;
    if (fs::exists(path)) return path;
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    std::vector<float> block(44100 * 2);
    for (int second = 0; second < 300; ++second) {
        for (std::size_t i = 0; i < block.size() / 2; ++i) {
            const float v =
                0.3f *
                std::sin(static_cast<float>((second * 44100 + static_cast<int>(i)) * 2.0 * M_PI * 440.0 / 44100.0));
            block[2 * i] = v;
            block[2 * i + 1] = v;
        }
        sf_writef_float(f, block.data(), 44100);
    }
    sf_close(f);
    return path;
}

// The real program's pieces, headless: scenes, UI, the null audio device.
struct Game {
    std::unique_ptr<storage::PrefsStore> prefs;
    storage::DataFolder folder;
    core::Engine engine;
    ui::UiSystem ui{engine};
    audio::NullAudioDevice device;
    audio::Mixer mixer{device};
    core::FrameLoop loop{engine};

    explicit Game(const fs::path& data) : prefs(storage::PrefsStore::open(data)), folder(data) {
        engine.provide<storage::PrefsStore>(*prefs);
        engine.provide<storage::DataFolder>(folder);
        engine.addSystem(ui);
        engine.addSystem(mixer);
        registerScenes(engine.scenes());
        engine.scenes().loadNow(1);
    }
    ~Game() {
        engine.removeSystem(mixer);
        engine.withdraw<storage::PrefsStore>(*prefs);
    }
    bool playing() const { return MusicPlayer::instance && MusicPlayer::instance->IsPlaying(); }
    // Steps until done (or 20 s); returns the longest frame in milliseconds, and adds every
    // frame's to `frames` when given.
    template <class F>
    double stepUntil(F done, std::vector<double>* frames = nullptr) {
        double longest = 0;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (!done() && Clock::now() < deadline) {
            const auto t0 = Clock::now();
            loop.runFrames(1);
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
            longest = std::max(longest, ms);
            if (frames) frames->push_back(ms);
        }
        return longest;
    }
};

// Start-up with a stored playlist of 500 imported five-minute tracks (half MP3 with Info tags,
// half WAV), from nothing to the first track playing. The wall time does not include the half
// second of game time the music object waits before it loads (30 frames here, run unpaced).
void BM_StartUpWith500StoredTracks(benchmark::State& state) {
    core::Log::setStderrEnabled(false);
    const fs::path songs = benchFolder("songs");
    const fs::path mp3 = song(songs, "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const fs::path wav = song(songs, "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const fs::path data = benchFolder("startup-data");
    MusicPlayer::MusicClips clips;
    for (int i = 0; i < 500; ++i) {
        const bool isMp3 = i % 2 == 0;
        const std::string name = "track" + std::to_string(i) + (isMp3 ? ".mp3" : ".wav");
        if (!fs::exists(data / name)) fs::create_hard_link(isMp3 ? mp3 : wav, data / name);
        auto clip = std::make_shared<MusicPlayer::MusicClip>();
        clip->name = name;
        clip->url = "file://" + (data / name).string();
        clip->audioType = isMp3 ? 13 : 20;
        clips.push_back(clip);
    }
    storage::PrefsStore::open(data)->setString("Playlist", PlayListJson::write(clips));
    double longest = 0;
    for (auto _ : state) {
        Game game(data);
        longest = std::max(longest, game.stepUntil([&] { return game.playing(); }));
        if (!game.playing()) state.SkipWithError("the first track never played");
        if (MusicPlayer::instance->musicClips.size() != 500) state.SkipWithError("not every track was shown");
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_StartUpWith500StoredTracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Importing a folder of 100 five-minute MP3 files through the dialog, from the pick to the
// last row; the copies are part of the time.
void BM_ImportAFolderOf100Mp3s(benchmark::State& state) {
    core::Log::setStderrEnabled(false);
    const fs::path songs = benchFolder("songs");
    const fs::path mp3 = song(songs, "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const fs::path folder = benchFolder("album");
    for (int i = 0; i < 100; ++i) {
        const fs::path p = folder / ("song" + std::to_string(i) + ".mp3");
        if (!fs::exists(p)) fs::create_hard_link(mp3, p);
    }
    double longest = 0;
    std::vector<double> frames;
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path data = benchFolder("import-data-" + std::to_string(state.iterations()));
        fs::remove_all(data);
        fs::create_directories(data);
        Game game(data);
        game.stepUntil([&] { return game.engine.time().time() > 1.0; });
        MusicManager::Instance->InitializeFileBrowserFolder();
        game.loop.runFrames(2);
        state.ResumeTiming();
        std::string error;
        error = dialogs::FileBrowser::of(game.engine).pick(folder.string());
        if (!error.empty()) state.SkipWithError(error.c_str());
        longest =
            std::max(longest, game.stepUntil([&] { return MusicPlayer::instance->musicClips.size() == 100; }, &frames));
        if (MusicPlayer::instance->musicClips.size() != 100) state.SkipWithError("not every track was imported");
        state.PauseTiming();
        fs::remove_all(data);
        state.ResumeTiming();
    }
    std::sort(frames.begin(), frames.end());
    const double p99 = frames.empty() ? 0.0 : frames[std::min(frames.size() - 1, frames.size() * 99 / 100)];
    state.counters["longest_frame_ms"] = longest;
    state.counters["p99_frame_ms"] = p99;
    std::printf("import of 100 MP3s: %zu frames, longest %.2f ms, p99 %.2f ms\n", frames.size(), longest, p99);
}
BENCHMARK(BM_ImportAFolderOf100Mp3s)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Short tones, so that thousands of stored tracks load in seconds.
fs::path shortSong(const fs::path& folder, const std::string& name, int format) {
    const fs::path path = folder / name;
    if (fs::exists(path)) return path;
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = 44100;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) return {};
    std::vector<float> block(44100 * 2, 0.1f);
    sf_writef_float(f, block.data(), 44100);
    sf_close(f);
    return path;
}

// Start-up with 2000 stored one-second tracks (half MP3, half WAV): the longest frame from
// the music object's start to the first track playing, with every row added.
void BM_StartUpWith2000StoredTracks(benchmark::State& state) {
    core::Log::setStderrEnabled(false);
    const fs::path songs = benchFolder("short-songs");
    const fs::path mp3 = shortSong(songs, "tone.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
    const fs::path wav = shortSong(songs, "tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16);
    const fs::path data = benchFolder("startup-2000-data");
    MusicPlayer::MusicClips clips;
    for (int i = 0; i < 2000; ++i) {
        const bool isMp3 = i % 2 == 0;
        const std::string name = "track" + std::to_string(i) + (isMp3 ? ".mp3" : ".wav");
        if (!fs::exists(data / name)) fs::create_hard_link(isMp3 ? mp3 : wav, data / name);
        auto clip = std::make_shared<MusicPlayer::MusicClip>();
        clip->name = name;
        clip->url = "file://" + (data / name).string();
        clip->audioType = isMp3 ? 13 : 20;
        clips.push_back(clip);
    }
    storage::PrefsStore::open(data)->setString("Playlist", PlayListJson::write(clips));
    double longest = 0;
    for (auto _ : state) {
        Game game(data);
        longest = std::max(longest, game.stepUntil([&] { return game.playing(); }));
        if (!game.playing()) state.SkipWithError("the first track never played");
        if (MusicPlayer::instance->musicClips.size() != 2000) state.SkipWithError("not every track was shown");
    }
    state.counters["longest_frame_ms"] = longest;
    std::printf("start-up with 2000 stored tracks: longest frame %.2f ms\n", longest);
}
BENCHMARK(BM_StartUpWith2000StoredTracks)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

// One frame of the menu with the music panel open and N tracks in the playlist (entries
// without audio, each with its row); the ratio to the empty list is printed.
void BM_FrameWithThePanelOpen(benchmark::State& state) {
    static double emptyListMs = 0;
    core::Log::setStderrEnabled(false);
    const auto tracks = static_cast<std::size_t>(state.range(0));
    const fs::path data = benchFolder("panel-data-" + std::to_string(tracks));
    Game game(data);
    game.stepUntil([&] { return game.engine.time().time() > 1.0; });
    MusicPlayer& player = *MusicPlayer::instance;
    // The view registers itself only once its panel has been shown; the player knows it.
    PlayList& list = *player.playList;
    for (std::size_t i = 0; i < tracks; ++i) {
        auto clip = std::make_shared<MusicPlayer::MusicClip>();
        clip->name = "Track " + std::to_string(i) + ".mp3";
        player.musicClips.push_back(clip);
        list.AddNewItem(clip, static_cast<std::int32_t>(i));
    }
    MusicManager::Instance->gameObject().child(0).setActive(true);
    game.loop.runFrames(10);
    double total = 0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        game.loop.runFrames(1);
        total += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        ++frames;
    }
    const double mean = frames > 0 ? total / static_cast<double>(frames) : 0.0;
    if (tracks == 0) emptyListMs = mean;
    const double ratio = emptyListMs > 0 ? mean / emptyListMs : 0.0;
    state.counters["ratio_to_empty"] = ratio;
    std::printf("panel open, %zu tracks: %.3f ms a frame, %.2f x the empty list\n", tracks, mean, ratio);
}
BENCHMARK(BM_FrameWithThePanelOpen)->Arg(0)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
