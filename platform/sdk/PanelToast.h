#pragma once

#include "platform/sdk/Toast.h"

#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// The desktop form of the phone's short toast: the message shows in the game's own ToastView
// for kSeconds of real time. Without an engine to draw in, a toast goes to the log.
class PanelToast : public Toast {
public:
    static constexpr std::string_view kTag = "TOAST";
    static constexpr double kSeconds = 2.0;

    explicit PanelToast(core::Engine* engine = nullptr);
    // Not owned; nullptr stops showing toasts.
    void setEngine(core::Engine* engine) { engine_ = engine; }

    void show(const std::string& message) override;

private:
    core::Engine* engine_;
};

}  // namespace sdk
