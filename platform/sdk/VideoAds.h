#pragma once

#include <string>

namespace core {
class Engine;
}

namespace sdk {

// The video ad network. Its listener hears from the network's own thread.
class VideoAds {
public:
    enum class ShowResult { Failed, Skipped, Finished };

    class Listener {
    public:
        virtual ~Listener();
        virtual void onVideoAdsReady(const std::string& placementId) = 0;
        virtual void onVideoAdsDidStart(const std::string& placementId) = 0;
        virtual void onVideoAdsDidError(const std::string& message) = 0;
        virtual void onVideoAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
    };

    virtual ~VideoAds();

    // The one provided to the engine, or else the engine's own simulated one, which shows no
    // overlay. Main thread only.
    static VideoAds& of(core::Engine& engine);

    // Not owned; nullptr removes it. Once this returns, the old listener hears nothing more.
    // Not from inside a listener call.
    virtual void setListener(Listener* listener) = 0;
    // setListener(nullptr) when `listener` is the one set; anything else is left alone.
    virtual void removeListener(Listener* listener) = 0;
    virtual void initialize(const std::string& gameId, bool testMode) = 0;
    // Empty asks about the default placement. Any thread.
    virtual bool isReady(const std::string& placementId = {}) const = 0;
    // Main thread.
    virtual void show(const std::string& placementId) = 0;
};

}  // namespace sdk
