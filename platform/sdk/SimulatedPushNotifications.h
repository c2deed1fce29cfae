#pragma once

#include "platform/sdk/PushNotifications.h"

#include <mutex>
#include <string_view>

namespace core {
class MainThreadQueue;
}

namespace sdk {

// The desktop build has no notification centre: the service starts, remembers its handler,
// and open() plays a notification the player opened (automation, tests). The handler runs on
// the main thread through the queue when one is given, else at once.
class SimulatedPushNotifications : public PushNotifications {
public:
    static constexpr std::string_view kTag = "PUSH";

    explicit SimulatedPushNotifications(core::MainThreadQueue* queue = nullptr) : queue_(queue) {}

    void initialize(const std::string& appId, OpenedHandler opened) override;
    bool initialized() const override;
    std::string appId() const;
    int initializations() const;

    // The player opened a notification. Before initialisation nothing hears it.
    void open(const OpenedResult& result);

private:
    core::MainThreadQueue* queue_;
    mutable std::mutex mutex_;
    bool initialized_ = false;
    int initializations_ = 0;
    std::string appId_;
    OpenedHandler opened_;
};

}  // namespace sdk
