#include "platform/audio/HttpFetch.h"

#include "platform/audio/AudioLoadRequest.h"
#include "platform/core/Log.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>
#include <emscripten/threading.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <string_view>

// The browser build loads through emscripten's fetch library. Its callbacks run on the thread
// that started the fetch, and the load's worker blocks, so the fetch is started and closed on
// the page's main thread while the worker watches shared state, reports progress and can
// cancel within one wait, as the desktop does.
namespace audio {
namespace {

constexpr unsigned kWaitMs = 50;

struct Shared {
    std::string url;
    std::atomic<std::uint64_t> received{0};
    std::atomic<std::uint64_t> total{0};
    std::atomic<bool> done{false};
    std::atomic<bool> cancel{false};
    bool closing = false;  // main thread: the fetch is being closed by an abort
    std::atomic<emscripten_fetch_t*> fetch{nullptr};
    unsigned short status = 0;  // written before done
    std::vector<std::uint8_t> bytes;
};

// The fetch keeps a reference to the shared state until its last callback on the main thread.
using SharedRef = std::shared_ptr<Shared>;

SharedRef* refOf(emscripten_fetch_t* f) { return static_cast<SharedRef*>(f->userData); }

void finish(emscripten_fetch_t* f, bool ok) {
    SharedRef* ref = refOf(f);
    Shared& s = **ref;
    s.status = f->status;
    if (ok && f->data && f->numBytes > 0) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(f->data);
        s.bytes.assign(data, data + f->numBytes);
    }
    const bool closing = s.closing;
    s.fetch.store(nullptr);
    s.done.store(true);
    delete ref;
    if (!closing) emscripten_fetch_close(f);
}

void onSuccess(emscripten_fetch_t* f) { finish(f, true); }
void onError(emscripten_fetch_t* f) { finish(f, false); }

void onProgress(emscripten_fetch_t* f) {
    Shared& s = **refOf(f);
    s.received.store(f->dataOffset + f->numBytes);
    s.total.store(f->totalBytes);
}

// Main thread.
void start(void* user) {
    auto* ref = static_cast<SharedRef*>(user);
    if ((*ref)->cancel.load()) {
        (*ref)->done.store(true);
        delete ref;
        return;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.userData = ref;
    const SharedRef keep = *ref;
    if (emscripten_fetch_t* f = emscripten_fetch(&attr, keep->url.c_str()); f && !keep->done.load()) {
        keep->fetch.store(f);
    } else if (!f) {
        keep->done.store(true);
        delete ref;
    }
}

// Main thread: closing a fetch in flight calls its error callback, which ends it.
void abort(void* user) {
    auto* ref = static_cast<SharedRef*>(user);
    if (emscripten_fetch_t* f = (*ref)->fetch.load(); f && !(*ref)->done.load()) {
        (*ref)->closing = true;
        emscripten_fetch_close(f);
    }
    delete ref;
}

}  // namespace

void HttpFetch::initialise() {}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress& progress) {
    return get(url, progress, Limits{});
}

HttpFetch::Result HttpFetch::get(const std::string& url, const Progress& progress, const Limits& limits) {
    Result result;
    if (emscripten_is_main_runtime_thread()) {
        result.error = "loading over http needs a worker thread in this build";
        core::Log::warning("AUDIO", result.error + ": " + url);
        return result;
    }
    auto shared = std::make_shared<Shared>();
    shared->url = url;
    emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, reinterpret_cast<void*>(start), new SharedRef(shared));
    bool cancelled = false;
    bool tooLarge = false;
    while (!shared->done.load()) {
        emscripten_thread_sleep(kWaitMs);
        if (shared->done.load()) break;
        const std::uint64_t received = shared->received.load();
        const std::uint64_t total = shared->total.load();
        tooLarge = received > limits.maxBytes || total > limits.maxBytes;
        cancelled = !tooLarge && !progress(received, total);
        if (tooLarge || cancelled) {
            shared->cancel.store(true);
            emscripten_async_run_in_main_runtime_thread(EM_FUNC_SIG_VI, reinterpret_cast<void*>(abort),
                                                        new SharedRef(shared));
            while (!shared->done.load()) emscripten_thread_sleep(kWaitMs);
            break;
        }
    }
    if (cancelled) {
        result.error = "cancelled";
    } else if (tooLarge || shared->bytes.size() > limits.maxBytes) {
        const std::uint64_t mb = limits.maxBytes >> 20;
        result.error = "download larger than " +
                       (mb > 0 ? std::to_string(mb) + " MB" : std::to_string(limits.maxBytes) + " bytes");
    } else if (shared->status == 0) {
        result.error = "cannot reach the server (network error or blocked by the browser): " + url;
    } else if (shared->status < 200 || shared->status >= 300) {
        result.error = "HTTP " + std::to_string(shared->status);
    } else {
        const std::uint64_t size = shared->bytes.size();
        progress(size, size);
        result.bytes = std::move(shared->bytes);
    }
    return result;
}

}  // namespace audio

// The browser test's way to load one address through a real load request, as the playlist
// would, and read how it ended. Main thread.
namespace {
core::MainThreadQueue probeQueue;
std::shared_ptr<audio::AudioLoadRequest> probeRequest;
std::string probeAnswer;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void kestrova_load_probe(const char* url) {
    const std::string_view u(url);
    const bool wav = u.size() >= 4 && u.substr(u.size() - 4) == ".wav";
    probeRequest = audio::AudioLoadRequest::start(
        probeQueue, url, wav ? audio::AudioLoadRequest::kWav : audio::AudioLoadRequest::kMpegAudio);
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* kestrova_load_probe_state() {
    probeQueue.drain();
    if (!probeRequest) return "null";
    const auto& r = *probeRequest;
    const std::uint64_t frames = r.clip() ? r.clip()->lengthFrames() : 0;
    std::string error;
    for (const char c : r.error()) error += (c == '"' || c == '\\') ? '\'' : c;
    probeAnswer = "{\"done\":" + std::string(r.isDone() ? "true" : "false") + ",\"error\":\"" + error +
                  "\",\"frames\":" + std::to_string(frames) + ",\"progress\":" + std::to_string(r.progress()) + "}";
    return probeAnswer.c_str();
}
