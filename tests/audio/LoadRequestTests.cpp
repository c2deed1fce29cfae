/*
 * Loads audio from file and HTTP addresses and checks the clip, error text, progress and log lines
 * that result. A request works on a pool thread and posts its outcome to a MainThreadQueue, so
 * nothing changes for the caller until that queue is drained, which most tests do through waitFor.
 * One fixture writes the sample files and owns the queue, the log capture and a local server, and
 * two tables run it through addresses that load and addresses that fail. Further tests stop
 * requests in mid-transfer or while still queued, bound the thread count, close a pool with work
 * left in it, and await a load from an engine task.
 */
#include "AudioTestFiles.h"
#include "LocalHttpServer.h"

#include "platform/audio/AudioLoadRequest.h"
#include "platform/audio/HttpFetch.h"
#include "platform/core/WorkerPool.h"
#include "platform/core/LogCapture.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/ScriptOf.h"
#include "platform/core/Task.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <thread>

namespace {

using audio::AudioLoadRequest;
using audio_test::AudioTestFiles;
using audio_test::LocalHttpServer;
using namespace std::chrono_literals;

constexpr int kWavRate = 22050;
constexpr std::size_t kWavFrames = 12000;  // 48 KB of 16-bit stereo
// One second at the 44100 Hz the MP3 is written with.
constexpr std::size_t kMp3Frames = 44100;

// A hang guard only: every wait below ends long before it on a working build.
bool waitFor(const std::function<bool()>& condition, core::MainThreadQueue* drained) {
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline) {
        // Draining comes before the check, so an outcome delivered in this pass is seen in this
        // pass. With a null queue nothing is drained, which tests need when they count pending
        // jobs or when the engine's frames do the draining.
        if (drained) drained->drain();
        if (condition()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

std::string fileUrl(const std::string& path) { return "file://" + path; }

// The fixed seed gives the same noise on every run, so a decoder that rejects it once will reject
// it again. The cast keeps the low eight bits of each number.
std::vector<std::uint8_t> randomBytes(std::size_t size) {
    std::mt19937 rng(7);
    std::vector<std::uint8_t> out(size);
    for (auto& b : out) b = static_cast<std::uint8_t>(rng());
    return out;
}

// Public: the failure table's set-up functions reach into it.
class LoadRequests : public ::testing::Test {
public:
    // Runs anew for each test and each table row. The WAV is required, and its samples are kept as
    // the reference for decoded output. The MP3 is optional: if the encoder is missing, haveMp3
    // stays false, mp3Bytes stays empty, and the tests that need it skip themselves.
    void SetUp() override {
        wavSamples = AudioTestFiles::sine(2, kWavRate, kWavFrames, 440.0, 0.5);
        wavPath = AudioTestFiles::scratchPath("track.wav");
        ASSERT_TRUE(AudioTestFiles::write(wavPath, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, kWavRate, wavSamples));
        wavBytes = AudioTestFiles::readBytes(wavPath);
        mp3Path = AudioTestFiles::scratchPath("track.mp3");
        haveMp3 = AudioTestFiles::write(mp3Path, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 2, 44100,
                                        AudioTestFiles::sine(2, 44100, kMp3Frames, 440.0, 0.5));
        if (haveMp3) mp3Bytes = AudioTestFiles::readBytes(mp3Path);
    }

    // Starts a request and drains the queue until it is done. The check is an EXPECT because
    // gtest's ASSERT macros cannot be used in a function that returns a value, so after a timeout
    // the caller receives an unfinished request.
    std::shared_ptr<AudioLoadRequest> load(const std::string& url, int type) {
        auto request = AudioLoadRequest::start(queue, url, type);
        EXPECT_TRUE(waitFor([&] { return request->isDone(); }, &queue)) << url;
        return request;
    }

    std::string scratchFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        const std::string path = AudioTestFiles::scratchPath(name);
        AudioTestFiles::writeBytes(path, bytes);
        return path;
    }

    // The WAV's header with the first `dataBytes` of its samples.
    std::vector<std::uint8_t> wavCutAt(std::size_t dataBytes) const {
        // The header takes 44 bytes and is copied unchanged, so its size fields still announce the
        // full data. wavCutAt(24000) gives 24044 bytes whose header promises 48000 bytes of
        // samples. dataBytes must not exceed the data present, or the end iterator runs past the
        // vector.
        return {wavBytes.begin(), wavBytes.begin() + static_cast<std::ptrdiff_t>(44 + dataBytes)};
    }

    core::LogCapture log;
    core::MainThreadQueue queue;
    LocalHttpServer server;
    std::vector<float> wavSamples;
    std::string wavPath, mp3Path;
    std::vector<std::uint8_t> wavBytes, mp3Bytes;
    bool haveMp3 = false;
};

// Decodes the first `frames` frames and compares them with the start of `want`, which may be
// longer but not shorter, since at() throws past its end. Both sides are interleaved stereo, hence
// the factor of two. A failed ASSERT leaves this helper only; the calling test goes on.
void expectSamples(const audio::AudioClip& clip, const std::vector<float>& want, std::size_t frames) {
    std::string error;
    auto decoder = clip.openDecoder(error);
    ASSERT_TRUE(decoder) << error;
    std::vector<float> got(frames * 2);
    ASSERT_EQ(decoder->read(got.data(), frames), frames);
    float worst = 0.0f;
    for (std::size_t i = 0; i < got.size(); ++i) worst = std::max(worst, std::fabs(got[i] - want.at(i)));
    // Slightly more than one 16-bit step: 1/30000 is about 0.0000333 and 1/32768 about 0.0000305.
    // Rounding to 16 bits passes, while a shift by a frame or a wrong gain does not.
    EXPECT_LE(worst, 1.0f / 30000);
}

enum class Via { File, EscapedFile, Http, Redirect };

// `name` becomes part of the gtest name, so it has to be unique in its table and made of letters,
// digits and underscores.
struct SourceCase {
    const char* name;
    Via via;
    int type;
};
// Keeps the test names readable in ctest.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }

class LoadSources : public LoadRequests, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(LoadSources, GiveTheClipWithItsLengthAndProgressOne) {
    const SourceCase& c = GetParam();
    const bool wav = c.type == AudioLoadRequest::kWav;
    if (!wav && !haveMp3) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
    const std::string name = wav ? "track.wav" : "track.mp3";
    std::string url;
    switch (c.via) {
    case Via::File: url = fileUrl(wav ? wavPath : mp3Path); break;
    case Via::EscapedFile: {
        // A name with a percent sign in it is taken as written, never decoded.
        url = fileUrl(scratchFile(wav ? "my%20track.wav" : "my%20track.mp3", wav ? wavBytes : mp3Bytes));
        break;
    }
    case Via::Http:
        server.serve("/music/" + name, wav ? wavBytes : mp3Bytes);
        url = server.url("/music/" + name);
        break;
    // Both addresses end in the same file name, so the clip's name is the same whether it is taken
    // from the address asked for or from the one redirected to.
    case Via::Redirect:
        server.serve("/music/" + name, wav ? wavBytes : mp3Bytes);
        server.redirect("/old/" + name, "/music/" + name);
        url = server.url("/old/" + name);
        break;
    }

    auto request = load(url, c.type);
    ASSERT_TRUE(request->clip()) << request->error();
    EXPECT_EQ(request->error(), "");
    EXPECT_EQ(request->progress(), 1.0f);
    const audio::AudioClip& clip = *request->clip();
    // The MP3 length must be exact too. The format stores blocks of 1152 frames, so 44100 frames
    // need at least 39 blocks, or 44928 frames, and the padding must not be counted.
    EXPECT_EQ(clip.lengthFrames(), wav ? kWavFrames : kMp3Frames);
    EXPECT_EQ(clip.sampleRate(), wav ? kWavRate : 44100);
    EXPECT_EQ(clip.channels(), 2);
    // The file with the percent sign has a name of its own, so `name` does not apply to it.
    if (c.via != Via::EscapedFile) {
        EXPECT_EQ(clip.name(), name);
    }
    // MP3 is lossy, so only the WAV can be held to its source samples.
    if (wav) expectSamples(clip, wavSamples, kWavFrames);
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, LoadSources,
    ::testing::Values(SourceCase{"wav_file", Via::File, AudioLoadRequest::kWav},
                      SourceCase{"mp3_file", Via::File, AudioLoadRequest::kMpegAudio},
                      SourceCase{"wav_file_named_with_a_percent_sign", Via::EscapedFile, AudioLoadRequest::kWav},
                      SourceCase{"wav_http", Via::Http, AudioLoadRequest::kWav},
                      SourceCase{"mp3_http", Via::Http, AudioLoadRequest::kMpegAudio},
                      SourceCase{"mp3_http_redirected", Via::Redirect, AudioLoadRequest::kMpegAudio}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(LoadRequests, SlowDownloadReportsRisingProgressBelowOneThenOne) {
    // The file has 48044 bytes, so a piece is 3002 bytes and the transfer lasts some 160 ms.
    // waitFor looks about once a millisecond and so has ample chance to see a value between 0 and
    // 1.
    server.serveSlowly("/slow.wav", wavBytes, wavBytes.size() / 16, 10ms);
    auto request = AudioLoadRequest::start(queue, server.url("/slow.wav"), AudioLoadRequest::kWav);
    float last = 0.0f;
    bool sawPart = false;
    bool rising = true;
    ASSERT_TRUE(waitFor(
        [&] {
            const float p = request->progress();
            // Standing still between two pieces is allowed. A single fall makes the flag false for
            // good, so the check after the loop covers the whole transfer.
            rising = rising && p >= last;
            sawPart = sawPart || (p > 0.0f && p < 1.0f);
            last = p;
            return request->isDone();
        },
        &queue));
    EXPECT_TRUE(sawPart);
    EXPECT_TRUE(rising);
    EXPECT_EQ(request->progress(), 1.0f);
    ASSERT_TRUE(request->clip()) << request->error();
    EXPECT_EQ(request->clip()->lengthFrames(), kWavFrames);
}

// A WAV whose data was cut plays the frames it holds, never past them.
TEST_F(LoadRequests, WavWithCutDataHoldsTheFramesPresent) {
    // 24000 bytes remain, which is 6000 frames at 4 bytes each, while the header still claims
    // 12000.
    const std::string path = scratchFile("half.wav", wavCutAt(kWavFrames * 2));  // half of 4 bytes a frame
    auto request = load(fileUrl(path), AudioLoadRequest::kWav);
    ASSERT_TRUE(request->clip()) << request->error();
    EXPECT_EQ(request->clip()->lengthFrames(), kWavFrames / 2);
    expectSamples(*request->clip(), wavSamples, kWavFrames / 2);
}

// One row of the failure table. The address is a function because the table is built before any
// fixture exists: the server's port and the scratch files are known only once the test runs.
struct FailureCase {
    const char* name;
    std::function<std::string(LoadRequests&)> address;  // sets up what the address names
    int type;
    const char* error;  // the error text starts with this
    // True for addresses and types that start() itself turns down, so the request is done before
    // the queue is drained.
    bool doneAtStart = false;
    bool needsMp3 = false;
};
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class LoadFailures : public LoadRequests, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(LoadFailures, GiveAnErrorTextAndNoClip) {
    const FailureCase& c = GetParam();
    if (c.needsMp3 && !haveMp3) GTEST_SKIP() << "no MP3 encoder in this libsndfile";
    const std::string url = c.address(*this);
    // Started directly and not through load(), which would drain the queue before the next check
    // could see the request's first state.
    auto request = AudioLoadRequest::start(queue, url, c.type);
    if (c.doneAtStart) {
        EXPECT_TRUE(request->isDone()) << "refused before any I/O";
        // An early refusal posts no job either; the outcome is already in the request.
        EXPECT_EQ(queue.pending(), 0u);
    }
    ASSERT_TRUE(waitFor([&] { return request->isDone(); }, &queue));
    EXPECT_FALSE(request->clip());
    // Only the beginning is compared, which leaves room for details such as a host or a path after
    // it.
    EXPECT_TRUE(request->error().starts_with(c.error)) << request->error();
    EXPECT_EQ(request->progress(), 1.0f);
    EXPECT_EQ(log.count(core::LogLevel::Error), 1) << "one worded line per failure";
    // The logged line has to carry the same text the caller gets from error().
    EXPECT_TRUE(log.contains(core::LogLevel::Error, request->error()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LoadFailures,
    ::testing::Values(
        FailureCase{"http_404", [](LoadRequests& fx) { return fx.server.url("/missing.mp3"); },
                    AudioLoadRequest::kMpegAudio, "HTTP 404"},
        FailureCase{"http_500",
                    [](LoadRequests& fx) {
                        // The address is registered with its status first; the 404 row above needs
                        // no such step because nothing is served at its path.
                        fx.server.fail("/broken.wav", 500);
                        return fx.server.url("/broken.wav");
                    },
                    AudioLoadRequest::kWav, "HTTP 500"},
        FailureCase{"refused_connection", [](LoadRequests&) { return std::string("http://127.0.0.1:1/a.mp3"); },
                    AudioLoadRequest::kMpegAudio, "Failed to connect"},
        // The text after "file://" is the path, as written: no host part, no escapes decoded.
        FailureCase{"file_address_with_escapes_is_not_decoded",
                    [](LoadRequests& fx) {
                        // The file with a real space exists, and the address asks for
                        // "my%20track.wav" in the same folder. If the escape were decoded, the
                        // file would be found and the load would succeed. The + 1 keeps the slash
                        // at the end of the folder part.
                        const std::string path = fx.scratchFile("my track.wav", fx.wavBytes);
                        return fileUrl(path.substr(0, path.rfind('/') + 1)) + "my%20track.wav";
                    },
                    AudioLoadRequest::kWav, "no such file"},
        FailureCase{"file_address_with_a_host_part",
                    [](LoadRequests& fx) { return "file://localhost" + fx.scratchFile("host.wav", fx.wavBytes); },
                    AudioLoadRequest::kWav, "a file:// address needs an absolute path", true},
        FailureCase{"random_bytes_as_mp3_file",
                    [](LoadRequests& fx) { return fileUrl(fx.scratchFile("noise.mp3", randomBytes(20000))); },
                    AudioLoadRequest::kMpegAudio, "not MP3 audio"},
        FailureCase{"random_bytes_as_mp3_download",
                    [](LoadRequests& fx) {
                        fx.server.serve("/noise.mp3", randomBytes(20000));
                        return fx.server.url("/noise.mp3");
                    },
                    AudioLoadRequest::kMpegAudio, "not MP3 audio"},
        FailureCase{"wav_header_without_data",
                    [](LoadRequests& fx) { return fileUrl(fx.scratchFile("empty.wav", fx.wavCutAt(0))); },
                    AudioLoadRequest::kWav, "not WAV audio"},
        FailureCase{"wav_cut_inside_header",
                    [](LoadRequests& fx) {
                        // Keeps 30 of the 44 header bytes, so the data ends before the header
                        // does.
                        auto bytes = fx.wavCutAt(0);
                        bytes.resize(30);
                        fx.server.serve("/cut.wav", bytes);
                        return fx.server.url("/cut.wav");
                    },
                    AudioLoadRequest::kWav, "not WAV audio"},
        FailureCase{"wav_as_mpeg_type", [](LoadRequests& fx) { return fileUrl(fx.wavPath); },
                    AudioLoadRequest::kMpegAudio, "not MP3 audio"},
        FailureCase{"mp3_as_wav_type", [](LoadRequests& fx) { return fileUrl(fx.mp3Path); }, AudioLoadRequest::kWav,
                    "not WAV audio", false, true},
        FailureCase{"missing_file", [](LoadRequests&) { return fileUrl(AudioTestFiles::scratchPath("gone.mp3")); },
                    AudioLoadRequest::kMpegAudio, "no such file"},
        FailureCase{"empty_file", [](LoadRequests& fx) { return fileUrl(fx.scratchFile("zero.wav", {})); },
                    AudioLoadRequest::kWav, "file is empty"},
        FailureCase{"folder",
                    [](LoadRequests&) {
                        // The folder really exists and has a fitting extension, so the refusal
                        // must come from what it is and not from a missing path.
                        // create_directories accepts a folder left by an earlier run.
                        const std::string path = AudioTestFiles::scratchPath("folder.wav");
                        std::filesystem::create_directories(path);
                        return fileUrl(path);
                    },
                    AudioLoadRequest::kWav, "not a file"},
        FailureCase{"unknown_type", [](LoadRequests& fx) { return fileUrl(fx.wavPath); }, 7, "unsupported audio type 7",
                    true},
        FailureCase{"ftp_scheme", [](LoadRequests&) { return std::string("ftp://example.org/a.mp3"); },
                    AudioLoadRequest::kMpegAudio, "unsupported address", true},
        FailureCase{"no_scheme", [](LoadRequests& fx) { return fx.wavPath; }, AudioLoadRequest::kWav,
                    "unsupported address", true},
        FailureCase{"empty_address", [](LoadRequests&) { return std::string(); }, AudioLoadRequest::kWav, "no address",
                    true},
        FailureCase{"relative_file_path", [](LoadRequests&) { return std::string("file://music/a.wav"); },
                    AudioLoadRequest::kWav, "a file:// address needs an absolute path", true}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The download's guards, with limits small enough to reach in a test.
TEST_F(LoadRequests, FetchEndsOversizedStalledAndLoopingTransfersWithAnError) {
    // Each address trips one guard: 48044 bytes against a limit of 1000, one byte every 30 seconds
    // against a stall limit of one second, and a redirect that points to itself. The loop runs
    // with the default limits.
    server.serve("/big.wav", wavBytes);
    server.serveSlowly("/stalled.wav", wavBytes, 1, 30s);
    server.redirect("/loop", "/loop");
    audio::HttpFetch::Limits small;
    small.maxBytes = 1000;
    audio::HttpFetch::Limits impatient;
    impatient.stallSeconds = 1;
    struct Case {
        const char* path;
        audio::HttpFetch::Limits limits;
        const char* error;
    } cases[] = {{"/big.wav", small, "download larger than 1000 bytes"},
                 {"/stalled.wav", impatient, "Operation too slow"},
                 {"/loop", {}, "Maximum (5) redirects followed"}};
    for (const Case& c : cases) {
        // get() runs on the test's own thread and returns its result directly, so no queue is
        // involved. The callback answers true each time, so the ends seen here come from the
        // limits.
        const auto result = audio::HttpFetch::get(
            server.url(c.path), [](std::uint64_t, std::uint64_t) { return true; }, c.limits);
        EXPECT_TRUE(result.error.starts_with(c.error)) << c.path << ": " << result.error;
        // Bytes that arrived before the guard struck are not handed out, so a caller cannot take a
        // partial file for a whole one.
        EXPECT_TRUE(result.bytes.empty()) << c.path;
    }
}

// The two ways a caller can lose interest in a load: saying so, or letting go of its last handle.
enum class StopBy { Cancel, DroppingTheHandle };
void PrintTo(StopBy s, std::ostream* os) { *os << (s == StopBy::Cancel ? "cancel" : "drop"); }

class StoppedDownloads : public LoadRequests, public ::testing::WithParamInterface<StopBy> {};

// Left alone, the download would take seconds; the hang-up proves the transfer was aborted.
TEST_P(StoppedDownloads, EndTheTransferWithoutAClip) {
    // At 256 bytes every 25 ms, 48044 bytes take 188 pieces, or about 4.7 seconds.
    server.serveSlowly("/long.wav", wavBytes, 256, 25ms);
    auto request = AudioLoadRequest::start(queue, server.url("/long.wav"), AudioLoadRequest::kWav);
    // Waits for the first bytes, so that the stop hits a running transfer and not one still
    // waiting to start. The check that follows makes sure it has not ended already.
    ASSERT_TRUE(waitFor([&] { return request->progress() > 0.0f; }, &queue));
    ASSERT_FALSE(request->isDone());
    if (GetParam() == StopBy::Cancel) {
        // Cancelling takes effect at once, on the calling thread, without a drain.
        request->cancel();
        EXPECT_TRUE(request->isDone());
        EXPECT_EQ(request->error(), "cancelled");
        EXPECT_FALSE(request->clip());
    } else {
        // This must be the last handle. If the worker held one too, the request would live on and
        // the transfer would run to its end.
        request.reset();
    }
    EXPECT_TRUE(waitFor([&] { return server.hangUps() == 1; }, &queue));
    // The wait above went on draining the queue, so this shows that nothing arriving after the
    // cancel replaced its outcome. After a drop there is no request left to ask.
    if (request) {
        EXPECT_EQ(request->error(), "cancelled");
        EXPECT_FALSE(request->clip());
    }
    // Stopping a load is the caller's choice and not a failure, so it leaves no error line.
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedDownloads, ::testing::Values(StopBy::Cancel, StopBy::DroppingTheHandle),
                         [](const auto& tested) { return tested.param == StopBy::Cancel ? "cancel" : "drop"; });

TEST_F(LoadRequests, OutcomeChangesOnlyWhenTheQueueDrains) {
    auto request = AudioLoadRequest::start(queue, fileUrl(wavPath), AudioLoadRequest::kWav);
    // The null queue matters here: the worker's job must be posted but not yet run. One pending
    // job means the loading is over, and still the request reports nothing until the drain.
    ASSERT_TRUE(waitFor([&] { return queue.pending() == 1; }, nullptr));
    EXPECT_FALSE(request->isDone());
    EXPECT_FALSE(request->clip());
    EXPECT_EQ(queue.drain(), 1);
    EXPECT_TRUE(request->isDone());
    EXPECT_TRUE(request->clip());
}

// The job is already queued when the request goes; it must find the state, not the request.
TEST_F(LoadRequests, JobQueuedBeforeACancelOrDropChangesNothing) {
    auto cancelled = AudioLoadRequest::start(queue, fileUrl(wavPath), AudioLoadRequest::kWav);
    auto dropped = AudioLoadRequest::start(queue, fileUrl(wavPath), AudioLoadRequest::kWav);
    // Both loads have finished and posted their jobs before either request is stopped, so the stop
    // comes too late to keep the jobs off the queue.
    ASSERT_TRUE(waitFor([&] { return queue.pending() == 2; }, nullptr));
    cancelled->cancel();
    dropped.reset();
    // Both jobs still run. The one for the dropped request must cope with its absence, and the one
    // for the cancelled request must not put a clip over the cancellation.
    EXPECT_EQ(queue.drain(), 2);
    EXPECT_EQ(cancelled->error(), "cancelled");
    EXPECT_FALSE(cancelled->clip());
}

// The threads this process has, as the kernel counts them.
int processThreads() {
    // The file is Linux's own. Reading goes word by word up to "Threads:", and the next word is
    // the number. If the file cannot be read, the count stays 0.
    std::ifstream status("/proc/self/status");
    std::string key;
    int count = 0;
    while (status >> key && key != "Threads:") {}
    status >> count;
    return count;
}

// A stored playlist at start-up: hundreds of loads at once, on a few threads.
TEST_F(LoadRequests, HundredsOfRequestsLoadOnABoundedPool) {
    // Taken before the first load, so the threads the fixture and gtest already use belong to the
    // baseline.
    const int before = processThreads();
    std::vector<std::shared_ptr<AudioLoadRequest>> requests;
    for (int i = 0; i < 500; ++i) {
        requests.push_back(AudioLoadRequest::start(queue, fileUrl(wavPath), AudioLoadRequest::kWav));
    }
    int most = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            // Sampled on each pass while the loads run, because the peak could be over by the time
            // they are done.
            most = std::max(most, processThreads());
            return std::ranges::all_of(requests, [](const auto& r) { return r->isDone(); });
        },
        &queue));
    for (const auto& r : requests) {
        ASSERT_TRUE(r->clip()) << r->error();
        EXPECT_EQ(r->clip()->lengthFrames(), kWavFrames);
    }
    EXPECT_LE(core::WorkerPool::files().maxThreads(), 8u);
    // All 500 loads together may add no more threads than the pool's limit, where a thread for
    // each load could add hundreds.
    EXPECT_LE(most, before + static_cast<int>(core::WorkerPool::files().maxThreads()));
}

// Holds every thread of a pool until released, so that what is queued next waits. The jobs
// share the gate, not the blocker, so that they may outlive it.
class PoolBlocker {
public:
    // Queues one job for each thread the pool may have. A job blocks the thread it runs on, so no
    // thread can take two, and all of them are held once every job has started. The stop functions
    // do nothing; the gate is what ends these jobs.
    explicit PoolBlocker(core::WorkerPool& pool) : pool_(pool), gate_(std::make_shared<Gate>()) {
        for (std::size_t i = 0; i < pool.maxThreads(); ++i) {
            pool.run(
                [gate = gate_] {
                    ++gate->running;
                    std::unique_lock lock(gate->mutex);
                    // The condition covers a gate opened before this thread began to wait, and
                    // wake-ups without a notification.
                    gate->opened.wait(lock, [&] { return gate->open; });
                },
                [] {});
        }
    }
    // Opens the gate even when a failed ASSERT leaves the test early; otherwise the shared pool
    // would stay blocked for the tests after it.
    ~PoolBlocker() { release(); }
    PoolBlocker(const PoolBlocker&) = delete;
    PoolBlocker& operator=(const PoolBlocker&) = delete;

    bool allHeld() const {
        return waitFor([this] { return gate_->running == pool_.maxThreads(); }, nullptr);
    }
    void release() {
        {
            // The flag changes under the mutex so that a job cannot check it, miss the
            // notification and then sleep for good. Calling release() again, as the destructor
            // does, changes nothing.
            std::lock_guard lock(gate_->mutex);
            gate_->open = true;
        }
        gate_->opened.notify_all();
    }
    // True once every thread is through what was queued before: each sits in one of these
    // jobs, and they end only when all of them have started.
    bool drain() {
        // Shared with the jobs, since the last of them may still be reading it after drain() has
        // returned.
        auto arrived = std::make_shared<std::atomic<std::size_t>>(0);
        const std::size_t n = pool_.maxThreads();
        for (std::size_t i = 0; i < n; ++i) {
            pool_.run(
                [arrived, n] {
                    ++*arrived;
                    // Keeps the thread busy until all have arrived. With n = 4, a thread in one of
                    // these jobs cannot start a second, so a count of 4 means four different
                    // threads. release() has to come first, or the held threads never get here.
                    waitFor([&] { return *arrived >= n; }, nullptr);
                },
                [] {});
        }
        return waitFor([&] { return *arrived >= n; }, nullptr);
    }

private:
    // `running` is atomic because allHeld() reads it without the lock; `open` is guarded by the
    // mutex.
    struct Gate {
        std::atomic<std::size_t> running{0};
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    core::WorkerPool& pool_;
    std::shared_ptr<Gate> gate_;
};

class StoppedWhileQueued : public LoadRequests, public ::testing::WithParamInterface<StopBy> {};

// Noise fails to decode, and the failure is logged on the worker: a job that opened the file
// would leave a line.
TEST_P(StoppedWhileQueued, FileLoadsEndWithoutTouchingTheFile) {
    const std::string noise = fileUrl(scratchFile("noise.mp3", randomBytes(20000)));
    // The pool has to be fully held before the request starts, or a free thread could open the
    // file before the stop.
    PoolBlocker blocker(core::WorkerPool::files());
    ASSERT_TRUE(blocker.allHeld());
    auto request = AudioLoadRequest::start(queue, noise, AudioLoadRequest::kMpegAudio);
    if (GetParam() == StopBy::Cancel) {
        request->cancel();
        EXPECT_EQ(request->error(), "cancelled");
    } else {
        request.reset();
    }
    blocker.release();
    // The request's job was queued before these, so once every thread has arrived it has been
    // dealt with. Without this wait, the two checks below could pass merely because the job had
    // not had its turn.
    ASSERT_TRUE(blocker.drain());
    // A load stopped before its turn posts no outcome at all, unlike one stopped after its job was
    // queued.
    EXPECT_EQ(queue.drain(), 0);
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, StoppedWhileQueued, ::testing::Values(StopBy::Cancel, StopBy::DroppingTheHandle),
                         [](const auto& tested) { return tested.param == StopBy::Cancel ? "cancel" : "drop"; });

TEST(WorkerPool, AtExitStopTheRunningJobAndDropTheQueuedOnesUnrun) {
    // The flags are declared outside the pool's scope because the jobs and the stop function refer
    // to them until the pool is destroyed.
    std::atomic<bool> started{false};
    std::atomic<bool> stopped{false};
    std::atomic<bool> queuedRan{false};
    auto held = std::make_shared<int>(0);
    {
        // With a single thread, the second job has to wait behind the first.
        core::WorkerPool pool(1);
        ASSERT_TRUE(pool.run(
            [&] {
                started = true;
                // Ends when the stop function sets the flag. If the pool never called it, its
                // destruction would be held up until waitFor gives up.
                waitFor([&] { return stopped.load(); }, nullptr);
            },
            [&] { stopped = true; }));
        ASSERT_TRUE(pool.run([&queuedRan, held] { queuedRan = true; }, [] {}));
        // Leaving the scope before the job runs would test two queued jobs instead of one running
        // and one queued.
        ASSERT_TRUE(waitFor([&] { return started.load(); }, nullptr));
        EXPECT_EQ(pool.threads(), 1u);
    }
    EXPECT_TRUE(stopped);
    EXPECT_FALSE(queuedRan);
    // The queued job holds a copy of `held`, so a count of 1 means its function object was
    // destroyed along with the pool.
    EXPECT_EQ(held.use_count(), 1) << "the dropped job's captures are released";
}

// A script whose task waits for a load as game code would. It keeps the request and what it saw on
// resuming, so that the test can read them from outside.
class Loader : public core::ScriptOf<Loader> {
public:
    static constexpr std::string_view kClassName = "Loader";

    // The address is taken by value because the coroutine keeps its own copy of it; a reference to
    // the caller's temporary could dangle once the task runs later.
    core::Task load(std::string url) {
        request = AudioLoadRequest::start(engine().mainThread(), std::move(url), AudioLoadRequest::kWav);
        co_await core::Wait::request(request);
        // The task resumes after a failed load too, and then there is no clip to ask, so the
        // length stays 0.
        loadedFrames = request->clip() ? request->clip()->lengthFrames() : 0;
        resumed = true;
    }

    std::shared_ptr<AudioLoadRequest> request;
    std::uint64_t loadedFrames = 0;
    bool resumed = false;
};

class LoadInEngine : public testing_support::EngineFixture {};

TEST_F(LoadInEngine, DeferredTaskResumesWithTheClipAfterTheFrameThatDeliversIt) {
    const std::string path = AudioTestFiles::scratchPath("engine.wav");
    // Mono this time, so 3000 frames are 3000 samples.
    ASSERT_TRUE(AudioTestFiles::write(path, SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, kWavRate,
                                      AudioTestFiles::sine(1, kWavRate, 3000, 220.0, 0.5)));
    Loader& loader = make("Music").addComponent<Loader>();
    loader.startTask(loader.load(fileUrl(path)));
    // Starting the task does not complete it, however fast the load is; the result has to come
    // through a frame.
    EXPECT_FALSE(loader.resumed);
    ASSERT_TRUE(waitFor(
        [&] {
            // Frames are stepped one by one and waitFor is given no queue, so it is the engine's
            // own frame that delivers the outcome and resumes the task.
            stepFrames(1);
            return loader.resumed;
        },
        nullptr));
    EXPECT_TRUE(loader.request->isDone());
    EXPECT_EQ(loader.loadedFrames, 3000u);
}

}  // namespace
