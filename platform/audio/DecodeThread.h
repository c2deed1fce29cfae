#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace audio {

class Voice;

// The one thread that keeps every playing voice decoded ahead of the audio callback. It wakes
// when told (a play, a seek) and otherwise every few milliseconds. Its list is behind a mutex:
// only the main thread and this thread touch it, never the audio callback. A voice dropped
// here may be freed on this thread, which is fine: it is not real-time.
class DecodeThread {
public:
    DecodeThread();
    ~DecodeThread();
    DecodeThread(const DecodeThread&) = delete;
    DecodeThread& operator=(const DecodeThread&) = delete;

    void add(std::shared_ptr<Voice> voice);
    void remove(const Voice* voice);
    void wake();
    // While held nothing is decoded, so the mix runs dry (tests starve it with this).
    void setHeld(bool held);

private:
    void run();

    std::mutex mutex_;
    std::condition_variable wakeUp_;
    std::vector<std::shared_ptr<Voice>> voices_;
    bool woken_ = false;
    bool quit_ = false;
    std::atomic<bool> held_{false};
    std::thread thread_;
};

}  // namespace audio
