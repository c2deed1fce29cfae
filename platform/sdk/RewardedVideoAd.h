#pragma once

#include "platform/sdk/AdRequest.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sdk {

// The mobile ad network's single rewarded video. Its events are raised on the network's own
// thread, in this order for a watched video: opening, started, rewarded, closed; a video
// closed early skips rewarded. Handlers are attached once and stay; each event reaches each
// handler once.
class RewardedVideoAd {
public:
    using Handler = std::function<void()>;
    using MessageHandler = std::function<void(const std::string& message)>;
    using RewardHandler = std::function<void(const std::string& type, double amount)>;

    RewardedVideoAd();
    virtual ~RewardedVideoAd();
    RewardedVideoAd(const RewardedVideoAd&) = delete;
    RewardedVideoAd& operator=(const RewardedVideoAd&) = delete;

    // Tells networks apart for the whole process, even one made where another was freed.
    std::uint64_t serial() const { return serial_; }

    // The one set last, or else a process-wide simulated one (no overlay without an engine).
    static RewardedVideoAd& instance();
    // Not owned; nullptr goes back to the process-wide one. Main thread only.
    static void setCurrent(RewardedVideoAd* ad);

    // Any thread.
    void onLoaded(Handler h);
    void onFailedToLoad(MessageHandler h);
    void onOpening(Handler h);
    void onStarted(Handler h);
    void onRewarded(RewardHandler h);
    void onClosed(Handler h);

    virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    // Main thread.
    virtual void show() = 0;

protected:
    // For implementations, from their own thread.
    void raiseLoaded();
    void raiseFailedToLoad(const std::string& message);
    void raiseOpening();
    void raiseStarted();
    void raiseRewarded(const std::string& type, double amount);
    void raiseClosed();

private:
    template <class H>
    std::vector<H> copy(const std::vector<H>& handlers) const {
        std::lock_guard lock(mutex_);
        return handlers;
    }

    const std::uint64_t serial_;
    mutable std::mutex mutex_;
    std::vector<Handler> loaded_, opening_, started_, closed_;
    std::vector<MessageHandler> failedToLoad_;
    std::vector<RewardHandler> rewarded_;
};

}  // namespace sdk
