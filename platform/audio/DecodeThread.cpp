/*
 * Runs one loop that lets each listed voice decode ahead, then sleeps until woken or until the
 * poll period ends. The list and the wake and quit flags are shared under the mutex.
 */
#include "platform/audio/DecodeThread.h"

#include "platform/audio/Voice.h"

#include <algorithm>
#include <chrono>

namespace audio {
namespace {

// Well under one device buffer (about 21 ms at 1024 frames and 48 kHz).
constexpr auto kPollPeriod = std::chrono::milliseconds(5);

}  // namespace

// run() may begin before the constructor returns; thread_ is declared last, so the members it uses
// already exist.
DecodeThread::DecodeThread() : thread_([this] { run(); }) {}

DecodeThread::~DecodeThread() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wakeUp_.notify_one();
    thread_.join();
}

void DecodeThread::add(std::shared_ptr<Voice> voice) {
    {
        std::lock_guard lock(mutex_);
        voices_.push_back(std::move(voice));
        woken_ = true;
    }
    wakeUp_.notify_one();
}

// A pass under way holds its own copy of the list, so the voice may still be filled after this
// returns.
void DecodeThread::remove(const Voice* voice) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [voice](const auto& v) { return v.get() == voice; });
}

void DecodeThread::wake() {
    {
        std::lock_guard lock(mutex_);
        woken_ = true;
    }
    wakeUp_.notify_one();
}

void DecodeThread::setHeld(bool held) {
    held_.store(held, std::memory_order_relaxed);
    wake();
}

void DecodeThread::run() {
    std::vector<std::shared_ptr<Voice>> pass;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        // Copied so that decoding runs without the mutex and add() or wake() need not wait for it.
        pass = voices_;
        lock.unlock();
        if (!held_.load(std::memory_order_relaxed)) {
            for (const auto& v : pass) v->fill();
        }
        // The last reference to a removed voice may go here, off the audio thread.
        pass.clear();
        lock.lock();
        wakeUp_.wait_for(lock, kPollPeriod, [this] { return quit_ || woken_; });
        woken_ = false;
    }
}

}  // namespace audio
