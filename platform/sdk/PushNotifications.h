#pragma once

#include <functional>
#include <string>

namespace core {
class Engine;
}

namespace sdk {

// The push-notification service: started with the application identifier and a handler that
// hears when the player opens one of the game's notifications.
//
//   PushNotifications::of(engine).startInit(appId).handleNotificationOpened(h).endInit();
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

    // Collects the start-up options; endInit() hands them to the service it was started on.
    class Builder {
    public:
        Builder(PushNotifications& service, std::string appId) : service_(service), appId_(std::move(appId)) {}
        Builder& handleNotificationOpened(OpenedHandler handler) {
            opened_ = std::move(handler);
            return *this;
        }
        void endInit();

    private:
        PushNotifications& service_;
        std::string appId_;
        OpenedHandler opened_;
    };

    virtual ~PushNotifications();

    Builder startInit(const std::string& appId) { return Builder(*this, appId); }
    // The one provided to the engine, or else the engine's own simulated one (handlers run on
    // the caller). Main thread only.
    static PushNotifications& of(core::Engine& engine);

    virtual void initialize(const std::string& appId, OpenedHandler opened) = 0;
    virtual bool initialized() const = 0;
};

}  // namespace sdk
