#include "platform/audio/AudioLoadRequest.h"

#include "platform/audio/HttpFetch.h"
#include "platform/core/WorkerPool.h"
#include "platform/core/Log.h"
#include "platform/core/WorkHandoff.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>
#include <utility>

namespace audio {

// Shared by the request, its worker and the job the worker posts, so that whichever of them
// goes last frees it.
struct AudioLoadRequest::State {
    std::string url;
    int audioType = 0;
    core::MainThreadQueue* queue = nullptr;

    std::atomic<float> progress{0.0f};
    core::WorkHandoff handoff;  // its stop flag is read by the transfer's callbacks

    // Main thread only.
    bool done = false;
    std::string error;
    std::shared_ptr<AudioClip> clip;
};

namespace {

using State = AudioLoadRequest::State;

struct Outcome {
    std::shared_ptr<AudioClip> clip;
    std::string error;
    bool logged = false;  // the clip already logged why it failed
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool isHttp(const std::string& url) { return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"); }

// "file:///music/a.mp3" names "/music/a.mp3": the text after "file://", exactly as written
// (no host part, no percent decoding), so that it is the same path every check looked at.
// Empty when that is not an absolute path.
std::string filePath(const std::string& url) {
    if (!startsWithNoCase(url, "file://")) return {};
    std::string rest = url.substr(7);
    return !rest.empty() && rest.front() == '/' ? rest : std::string();
}

std::string typeProblem(int audioType) {
    if (audioType == AudioLoadRequest::kMpegAudio || audioType == AudioLoadRequest::kWav) return {};
    return "unsupported audio type " + std::to_string(audioType) + " (13 is MPEG audio, 20 is WAV)";
}

std::string addressProblem(const std::string& url) {
    if (url.empty()) return "no address given";
    if (isHttp(url)) return {};
    if (startsWithNoCase(url, "file://")) {
        return filePath(url).empty() ? "a file:// address needs an absolute path: '" + url + "'" : std::string();
    }
    return "unsupported address '" + url + "' (file://, http:// or https:// only)";
}

AudioClip::Format formatFor(int audioType) {
    return audioType == AudioLoadRequest::kWav ? AudioClip::Format::Wav : AudioClip::Format::Mp3;
}

// The last path segment of a download's address, for the clip's name.
std::string downloadName(const std::string& url) {
    const std::string path = url.substr(0, url.find_first_of("?#"));
    const auto slash = path.find_last_of('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    return last.empty() ? url : last;
}

// Raises the shared progress, never lowers it: a redirect restarts curl's counters, and the
// final 1 must not be undone by a late callback.
void raiseProgress(State& s, float value) {
    float seen = s.progress.load();
    while (value > seen && !s.progress.compare_exchange_weak(seen, value)) {}
}

Outcome loadFile(const State& s) {
    Outcome out;
    const std::string path = filePath(s.url);
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        out.error = "no such file: " + path;
    } else if (!std::filesystem::is_regular_file(status)) {
        out.error = "not a file: " + path;
    } else if (const auto size = std::filesystem::file_size(path, ec); ec) {
        out.error = "cannot read " + path + ": " + ec.message();
    } else if (size == 0) {
        out.error = "file is empty: " + path;
    } else {
        out.clip = AudioClip::fromFile(path, formatFor(s.audioType), &out.error);
        out.logged = !out.clip;
    }
    return out;
}

Outcome loadHttp(State& s) {
    Outcome out;
    HttpFetch::Result fetched = HttpFetch::get(s.url, [&s](std::uint64_t received, std::uint64_t total) {
        if (total > 0) raiseProgress(s, std::min(1.0f, static_cast<float>(static_cast<double>(received) / total)));
        return !s.handoff.stopRequested();
    });
    if (!fetched.error.empty()) {
        out.error = std::move(fetched.error);
        return out;
    }
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(fetched.bytes));
    out.clip = AudioClip::fromBytes(downloadName(s.url), std::move(bytes), formatFor(s.audioType), &out.error);
    out.logged = !out.clip;
    return out;
}

// Requests started and not yet done, for automation that waits for background loads.
std::atomic<std::size_t> inFlightCount{0};

// Main thread.
void finish(State& s, Outcome outcome) {
    if (s.done) return;  // cancelled while the job waited in the queue
    s.done = true;
    inFlightCount.fetch_sub(1, std::memory_order_relaxed);
    s.clip = std::move(outcome.clip);
    s.error = std::move(outcome.error);
    raiseProgress(s, 1.0f);
    if (!s.error.empty() && !outcome.logged) {
        core::Log::error("AUDIO", "cannot load '" + s.url + "': " + s.error);
    }
}

void work(const std::shared_ptr<State>& state) {
    // Cancelled while queued behind other loads: no I/O at all.
    if (state->handoff.stopRequested()) return;
    Outcome outcome = isHttp(state->url) ? loadHttp(*state) : loadFile(*state);
    state->handoff.post(*state->queue,
                        [state, outcome = std::move(outcome)]() mutable { finish(*state, std::move(outcome)); });
}

void requestStop(State& s) { s.handoff.cancel(); }

}  // namespace

AudioLoadRequest::AudioLoadRequest(std::shared_ptr<State> state) : state_(std::move(state)) {}

AudioLoadRequest::~AudioLoadRequest() { cancel(); }

std::shared_ptr<AudioLoadRequest> AudioLoadRequest::start(core::MainThreadQueue& queue, std::string url,
                                                          int audioType) {
    auto state = std::make_shared<State>();
    inFlightCount.fetch_add(1, std::memory_order_relaxed);
    state->url = std::move(url);
    state->audioType = audioType;
    state->queue = &queue;
    std::shared_ptr<AudioLoadRequest> request(new AudioLoadRequest(state));

    std::string problem = typeProblem(audioType);
    if (problem.empty()) problem = addressProblem(state->url);
    // Before the worker pools exist, so that the exit handler TLS sets up at this point runs
    // only after the pools have joined their threads.
    if (problem.empty()) HttpFetch::initialise();
    // The stop call holds the state weakly: it must not keep a downloaded clip alive.
    const std::weak_ptr<State> weak = state;
    const auto stop = [weak] {
        if (auto s = weak.lock()) requestStop(*s);
    };
    if (problem.empty()) {
        core::WorkerPool& workers = isHttp(state->url) ? core::WorkerPool::downloads() : core::WorkerPool::files();
        if (!workers.run([state] { work(state); }, stop)) problem = "cannot start a load thread";
    }
    if (!problem.empty()) finish(*state, Outcome{nullptr, std::move(problem), false});
    return request;
}

std::size_t AudioLoadRequest::inFlight() { return inFlightCount.load(std::memory_order_relaxed); }

bool AudioLoadRequest::isDone() const { return state_->done; }
const std::string& AudioLoadRequest::error() const { return state_->error; }
const std::shared_ptr<AudioClip>& AudioLoadRequest::clip() const { return state_->clip; }
const std::string& AudioLoadRequest::url() const { return state_->url; }
int AudioLoadRequest::audioType() const { return state_->audioType; }
float AudioLoadRequest::progress() const { return state_->progress.load(); }

void AudioLoadRequest::cancel() {
    if (state_->done) return;
    requestStop(*state_);
    finish(*state_, Outcome{nullptr, "cancelled", true});
}

}  // namespace audio
