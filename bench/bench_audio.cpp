#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLoadRequest.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Mp3Decoder.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OutputSpectrum.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "tests/support/TempFolder.h"

#include <benchmark/benchmark.h>
#include <kiss_fftr.h>
#include <malloc.h>
#include <sndfile.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Something shaped like music for the encoder: a chord that changes every half second, a
// little vibrato and noise, the two channels different. Pure tones would encode to almost
// nothing and decode unrealistically fast.
std::vector<float> musicLike(int rate, std::size_t frames, unsigned seed) {
    std::vector<float> out(frames * 2);
    std::mt19937 random(seed);
    std::normal_distribution<float> noise(0.0f, 0.02f);
    const double roots[] = {220.0, 246.9, 196.0, 174.6, 261.6, 293.7};
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double root = roots[static_cast<std::size_t>(t * 2) % std::size(roots)];
        const double vibrato = 1.0 + 0.003 * std::sin(2 * std::numbers::pi * 5 * t);
        double s = 0.0;
        for (double ratio : {1.0, 1.25, 1.5, 2.0})
            s += std::sin(2 * std::numbers::pi * root * ratio * vibrato * t) / ratio;
        out[i * 2] = static_cast<float>(0.15 * s) + noise(random);
        out[i * 2 + 1] = static_cast<float>(0.15 * s * std::cos(2 * std::numbers::pi * 0.1 * t)) + noise(random);
    }
    return out;
}

// `bitrateMode` (SF_BITRATE_MODE_*) for MP3; negative keeps libsndfile's default (VBR).
void writeFile(const fs::path& path, int format, int rate, const std::vector<float>& samples, int bitrateMode = -1) {
    SF_INFO info{};
    info.channels = 2;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!f) throw std::runtime_error("cannot write " + path.string() + ": " + sf_strerror(nullptr));
    if (bitrateMode >= 0) sf_command(f, SFC_SET_BITRATE_MODE, &bitrateMode, sizeof bitrateMode);
    const auto frames = static_cast<sf_count_t>(samples.size() / 2);
    const bool ok = sf_writef_float(f, samples.data(), frames) == frames;
    sf_close(f);
    if (!ok) throw std::runtime_error("short write to " + path.string());
}

// The input files, written once per run into a temp folder that goes at exit.
struct BenchFiles {
    testing_support::TempFolder temp{"bench_audio"};
    fs::path folder = temp.path();
    fs::path longMp3;                  // 5 minutes, stereo, 44.1 kHz, VBR with a Xing tag
    std::vector<fs::path> shortClips;  // a few 30-second tracks for the memory figures

    BenchFiles() {
        const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
        longMp3 = folder / "long.mp3";
        writeFile(longMp3, mp3, 44100, musicLike(44100, 300 * 44100, 1));
        for (unsigned i = 0; i < 4; ++i) {
            shortClips.push_back(folder / ("clip" + std::to_string(i) + ".mp3"));
            writeFile(shortClips.back(), mp3, 44100, musicLike(44100, 30 * 44100, 10 + i));
        }
        shortClips.push_back(folder / "clip.wav");
        writeFile(shortClips.back(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, musicLike(44100, 30 * 44100, 20));
    }
    static BenchFiles& get() {
        static BenchFiles files;
        return files;
    }

    // A stored playlist of 500 imported 5-minute tracks: the VBR track above, a CBR one (Info
    // tag) and a WAV, each under many names (hard links where the file system has them, so the
    // folder does not take 13 GB).
    const std::vector<fs::path>& playlist() {
        if (!playlist_.empty()) return playlist_;
        const fs::path cbr = folder / "long-cbr.mp3";
        writeFile(cbr, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 44100, musicLike(44100, 300 * 44100, 2),
                  SF_BITRATE_MODE_CONSTANT);
        const fs::path wav = folder / "long.wav";
        writeFile(wav, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, musicLike(44100, 300 * 44100, 3));
        const fs::path sources[] = {longMp3, wav, cbr, wav};
        const fs::path tracks = folder / "tracks";
        fs::create_directories(tracks);
        for (int i = 0; i < 500; ++i) {
            const fs::path& source = sources[i % 4];
            const fs::path name = tracks / ("track" + std::to_string(i) + source.extension().string());
            std::error_code ec;
            fs::create_hard_link(source, name, ec);
            if (ec) fs::copy_file(source, name);
            playlist_.push_back(name);
        }
        return playlist_;
    }

private:
    std::vector<fs::path> playlist_;
};

std::uint64_t decodeWhole(const std::string& path) {
    std::string error;
    auto d = audio::Mp3Decoder::openFile(path, error);
    if (!d) throw std::runtime_error(error);
    std::vector<float> buffer(4096 * static_cast<std::size_t>(d->channels()));
    std::uint64_t frames = 0;
    while (std::size_t got = d->read(buffer.data(), 4096)) {
        benchmark::DoNotOptimize(buffer.data());
        frames += got;
    }
    return frames;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    for (std::size_t start = 0; start <= dirs.size();) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        if (end > start && access((dirs.substr(start, end - start) + "/" + program).c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

// Seconds for `mpg123 -q -t FILE` (decode everything, play nothing), spawned without a shell;
// negative when it fails.
double timeMpg123(const std::string& file) {
    std::string prog = "mpg123";
    std::string quiet = "-q";
    std::string test = "-t";
    std::string target = file;
    char* argv[] = {prog.data(), quiet.data(), test.data(), target.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "mpg123", nullptr, nullptr, argv, environ) != 0) return -1.0;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The whole 5-minute track through our decoder, opening (the length from its tag) included, as the
// command line tool's run includes its own.
void BM_Mp3DecodeFiveMinutes(benchmark::State& state) {
    const std::string file = BenchFiles::get().longMp3.string();
    std::uint64_t frames = 0;
    double ours = 0.0;
    double oursBest = 1e9;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frames += decodeWhole(file);
        const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ours += t;
        oursBest = std::min(oursBest, t);
    }
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.counters["x_realtime"] = static_cast<double>(frames) / 44100.0 / ours;
    if (!onPath("mpg123")) {
        state.SetLabel("mpg123 not installed: no comparison");
        return;
    }
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        const double t = timeMpg123(file);
        if (t > 0) best = std::min(best, t);
    }
    if (best >= 1e9) {
        state.SetLabel("mpg123 failed to run");
        return;
    }
    // Our speed over the tool's, best run against best run: above 1 means we decode faster.
    state.counters["vs_mpg123"] = best / oursBest;
}
BENCHMARK(BM_Mp3DecodeFiveMinutes)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// One frame's spectrum as the bars read it (4096 bins, Blackman-Harris, 800 new frames of music
// each time; the spectrum drains on every read, as there are no render turns here) against a bare 8192-point kiss_fftr in the same
// binary: what the reader adds over the transform it cannot avoid. The mixer's push of the new
// output is the audio side's, so it stays out of the timing. Medians of per-read times.
void BM_SpectrumFrameAgainstBareFft(benchmark::State& state) {
    audio::NullAudioDevice device(48000, 2);
    audio::Mixer mixer(device);
    audio::OutputSpectrum spectrum(mixer);
    const auto sound = musicLike(48000, 800, 3);
    constexpr int kBins = 4096;
    std::vector<float> bins(kBins);
    for (int i = 0; i < 30; ++i) mixer.tap().push(sound.data(), sound.size());

    kiss_fftr_cfg bare = kiss_fftr_alloc(2 * kBins, 0, nullptr, nullptr);
    std::vector<float> input(2 * kBins);
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = sound[i % sound.size()];
    std::vector<kiss_fft_cpx> output(kBins + 1);

    using Clock = std::chrono::steady_clock;
    std::vector<double> reads, ffts;
    const std::uint64_t before = spectrum.computations();
    for (auto _ : state) {
        mixer.tap().push(sound.data(), sound.size());
        const auto t0 = Clock::now();
        spectrum.getSpectrum(bins.data(), kBins, audio::Window::BlackmanHarris, 0);
        const auto t1 = Clock::now();
        kiss_fftr(bare, input.data(), output.data());
        const auto t2 = Clock::now();
        benchmark::DoNotOptimize(bins.data());
        benchmark::DoNotOptimize(output.data());
        reads.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
        ffts.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    kiss_fftr_free(bare);
    if (spectrum.computations() - before != static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("a read did not transform");
    state.counters["read_us"] = median(reads);
    state.counters["bare_fft_us"] = median(ffts);
    // Target: at most 1.15.
    state.counters["read_over_fft"] = median(reads) / median(ffts);
}
BENCHMARK(BM_SpectrumFrameAgainstBareFft)->UseManualTime()->Unit(benchmark::kMicrosecond);

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE));
}

double heapBytes() { return static_cast<double>(mallinfo2().uordblks); }

// 500 clips over a few files, then 500 sources holding them (not playing). Resident memory is
// what the system sees; heap bytes in use are finer, since freed decoder buffers are reused.
void BM_Memory500Clips(benchmark::State& state) {
    const auto& files = BenchFiles::get().shortClips;
    constexpr int kCount = 500;
    for (auto _ : state) {
        const double base = residentBytes();
        const double baseHeap = heapBytes();
        std::vector<std::shared_ptr<audio::AudioClip>> clips;
        for (int i = 0; i < kCount; ++i) {
            clips.push_back(audio::AudioClip::fromFile(files[static_cast<std::size_t>(i) % files.size()].string()));
            if (!clips.back()) throw std::runtime_error("a clip did not load");
        }
        const double withClips = residentBytes();
        const double withClipsHeap = heapBytes();
        core::LogCapture quiet;
        core::Engine engine;
        const double withEngine = residentBytes();
        const double withEngineHeap = heapBytes();
        for (int i = 0; i < kCount; ++i) {
            engine.createObject("Speaker").addComponent<audio::AudioSource>().setClip(
                clips[static_cast<std::size_t>(i)]);
        }
        const double withSources = residentBytes();
        const double withSourcesHeap = heapBytes();
        state.counters["rss_kb_per_clip"] = (withClips - base) / kCount / 1024.0;
        state.counters["heap_kb_per_clip"] = (withClipsHeap - baseHeap) / kCount / 1024.0;
        state.counters["rss_kb_per_source"] = (withSources - withEngine) / kCount / 1024.0;
        state.counters["heap_kb_per_source"] = (withSourcesHeap - withEngineHeap) / kCount / 1024.0;
    }
}
BENCHMARK(BM_Memory500Clips)->Unit(benchmark::kMillisecond)->Iterations(1);

double threadCount() {
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        if (key == "Threads:") {
            double n = 0;
            status >> n;
            return n;
        }
    }
    return 0;
}

// Start-up with a stored playlist: 500 file:// load requests at once, then frames at 60 Hz that
// drain the main-thread queue until every request is done. Reports when the first track (the
// one that plays) and the last are ready, the time the 500 start calls take, the longest drain
// (the frame loop's stalls) and the most threads seen. The files are in the page cache.
void BM_Load500StoredTracks(benchmark::State& state) {
    const auto& tracks = BenchFiles::get().playlist();
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    double allDone = 0, firstDone = 0, starting = 0, longestDrain = 0, threads = 0, frames = 0;
    for (auto _ : state) {
        core::MainThreadQueue queue;
        std::vector<std::shared_ptr<audio::AudioLoadRequest>> requests;
        const auto start = Clock::now();
        for (std::size_t i = 0; i < tracks.size(); ++i) {
            const bool wav = tracks[i].extension() == ".wav";
            const int type = wav ? audio::AudioLoadRequest::kWav : audio::AudioLoadRequest::kMpegAudio;
            requests.push_back(audio::AudioLoadRequest::start(queue, "file://" + tracks[i].string(), type));
        }
        starting += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        std::size_t done = 0;
        double first = -1;
        auto frame = start;
        while (done < requests.size()) {
            threads = std::max(threads, threadCount());
            const auto before = Clock::now();
            queue.drain();
            const auto after = Clock::now();
            longestDrain = std::max(longestDrain, std::chrono::duration<double, std::milli>(after - before).count());
            done = 0;
            for (const auto& r : requests) {
                if (!r->isDone()) continue;
                if (!r->clip()) throw std::runtime_error("a track did not load: " + r->error());
                ++done;
            }
            if (first < 0 && requests.front()->isDone()) {
                first = std::chrono::duration<double, std::milli>(after - start).count();
            }
            frames += 1;
            frame += kFrame;
            std::this_thread::sleep_until(frame);
        }
        allDone += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        firstDone += first;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["all_done_ms"] = allDone / n;
    state.counters["first_done_ms"] = firstDone / n;
    state.counters["start_calls_ms"] = starting / n;
    state.counters["longest_drain_ms"] = longestDrain;
    state.counters["frames"] = frames / n;
    state.counters["max_threads"] = threads;
}
BENCHMARK(BM_Load500StoredTracks)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Opening one 5-minute tagged MP3 as a clip (channels, rate, exact length): arg 0 scans every
// frame header as the clip did before the tag was trusted, arg 1 is the clip's open now.
void BM_ClipOpenTaggedMp3(benchmark::State& state) {
    const std::string file = BenchFiles::get().longMp3.string();
    const bool scan = state.range(0) == 0;
    for (auto _ : state) {
        std::string error;
        if (scan) {
            auto decoder = audio::Mp3Decoder::openFile(file, error, {.alwaysScan = true});
            if (!decoder) throw std::runtime_error(error);
            benchmark::DoNotOptimize(decoder.get());
        } else {
            auto clip = audio::AudioClip::fromFile(file, &error);
            if (!clip) throw std::runtime_error(error);
            benchmark::DoNotOptimize(clip.get());
        }
    }
    state.SetLabel(scan ? "full scan (before)" : "length from the tag (now)");
}
BENCHMARK(BM_ClipOpenTaggedMp3)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A playback decoder for the clip above, then a jump to 4:50 and one block: what the decode
// thread spends when a track starts late. Arg 0 scans at open as before; arg 1 opens without a
// scan, so the seek walks the frame headers it has not indexed yet.
void BM_PlaybackOpenAndSeekNearTheEnd(benchmark::State& state) {
    const std::string file = BenchFiles::get().longMp3.string();
    const auto clip = audio::AudioClip::fromFile(file);
    if (!clip) throw std::runtime_error("the clip did not load");
    const bool scan = state.range(0) == 0;
    std::vector<float> block(1024 * 2);
    for (auto _ : state) {
        std::string error;
        std::unique_ptr<audio::Decoder> decoder =
            scan ? audio::Mp3Decoder::openFile(file, error, {.alwaysScan = true}) : clip->openDecoder(error);
        if (!decoder || !decoder->seek(290 * 44100) || decoder->read(block.data(), 1024) != 1024) {
            throw std::runtime_error("cannot seek: " + error);
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetLabel(scan ? "scanned at open (before)" : "no scan (now)");
}
BENCHMARK(BM_PlaybackOpenAndSeekNearTheEnd)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
