#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Request.h"

#include <cstddef>
#include <memory>
#include <string>

namespace audio {

// Loads a clip from "file:///absolute/path" or "http(s)://..." on a worker thread: the file is
// checked and opened, or the download is fetched into memory, and the clip validated as the
// given audio type. The outcome reaches the main thread as a job on the MainThreadQueue, so
// isDone(), error() and clip() change only while the queue drains (or on cancel()); a deferred
// task can co_await core::Wait::request(request).
// The queue must outlive the request, or the request must be cancelled or dropped before it.
class AudioLoadRequest : public core::Request {
public:
    // The platform's audio type codes.
    static constexpr int kMpegAudio = 13;
    static constexpr int kWav = 20;

    // An unknown audio type or an address that is not file:// or http(s):// gives a request
    // that is done at once with the reason in error(), and no I/O.
    static std::shared_ptr<AudioLoadRequest> start(core::MainThreadQueue& queue, std::string url, int audioType);

    // Dropping the last handle cancels.
    ~AudioLoadRequest() override;
    AudioLoadRequest(const AudioLoadRequest&) = delete;
    AudioLoadRequest& operator=(const AudioLoadRequest&) = delete;

    // Main thread.
    bool isDone() const override;
    // Empty on success, else why: "HTTP 404", "no such file: ...", "not MP3 audio: ...",
    // "cancelled", curl's text.
    const std::string& error() const;
    // Null until done and after a failure.
    const std::shared_ptr<AudioClip>& clip() const;
    const std::string& url() const;
    int audioType() const;

    // Any thread. 0..1: a download's received share of its announced total; 1 once done.
    float progress() const;

    // Requests started and not yet done (any thread; changes on the main thread).
    static std::size_t inFlight();

    // Main thread. Ends the request now with the error "cancelled" and tells the transfer to
    // stop (without waiting for it). Nothing once done.
    void cancel();

    // Defined in the source: what the request shares with its worker thread.
    struct State;

private:
    explicit AudioLoadRequest(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace audio
