#pragma once

#include <functional>
#include <string>

namespace sdk {

// The push-notification service: started with the application identifier and a handler that
// hears when the player opens one of the game's notifications.
//
//   PushNotifications::startInit(appId).handleNotificationOpened(h).endInit();
class PushNotifications {
public:
    struct OpenedResult {
        std::string notificationId;
        std::string title;
        std::string body;
        // The button the player pressed; empty for a tap on the notification itself.
        std::string actionId;
    };
    using OpenedHandler = std::function<void(const OpenedResult&)>;

    // Collects the start-up options; endInit() hands them to the current service.
    class Builder {
    public:
        explicit Builder(std::string appId) : appId_(std::move(appId)) {}
        Builder& handleNotificationOpened(OpenedHandler handler) {
            opened_ = std::move(handler);
            return *this;
        }
        void endInit();

    private:
        std::string appId_;
        OpenedHandler opened_;
    };

    virtual ~PushNotifications();

    static Builder startInit(const std::string& appId) { return Builder(appId); }
    // The one set last, or else a process-wide simulated one (handlers run on the caller).
    static PushNotifications& current();
    // Not owned; nullptr goes back to the process-wide one. Main thread only.
    static void setCurrent(PushNotifications* service);

    virtual void initialize(const std::string& appId, OpenedHandler opened) = 0;
    virtual bool initialized() const = 0;
};

}  // namespace sdk
