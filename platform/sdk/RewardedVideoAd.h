#pragma once

#include "platform/sdk/AdEvent.h"
#include "platform/sdk/AdRequest.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace core {
class Engine;
}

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

    // The one provided to the engine, or else the engine's own simulated one, which shows no
    // overlay. Main thread only.
    static RewardedVideoAd& of(core::Engine& engine);

    // Any thread.
    void onLoaded(Handler h) { loaded_.add(std::move(h)); }
    void onFailedToLoad(MessageHandler h) { failedToLoad_.add(std::move(h)); }
    void onOpening(Handler h) { opening_.add(std::move(h)); }
    void onStarted(Handler h) { started_.add(std::move(h)); }
    void onRewarded(RewardHandler h) { rewarded_.add(std::move(h)); }
    void onClosed(Handler h) { closed_.add(std::move(h)); }

    virtual void loadAd(const AdRequest& request, const std::string& unitId) = 0;
    virtual bool isLoaded() const = 0;
    // Main thread.
    virtual void show() = 0;

protected:
    // For implementations, from their own thread.
    void raiseLoaded() { loaded_.raise(); }
    void raiseFailedToLoad(const std::string& message) { failedToLoad_.raise(message); }
    void raiseOpening() { opening_.raise(); }
    void raiseStarted() { started_.raise(); }
    void raiseRewarded(const std::string& type, double amount) { rewarded_.raise(type, amount); }
    void raiseClosed() { closed_.raise(); }

private:
    const std::uint64_t serial_;
    AdEvent<> loaded_, opening_, started_, closed_;
    AdEvent<const std::string&> failedToLoad_;
    AdEvent<const std::string&, double> rewarded_;
};

}  // namespace sdk
