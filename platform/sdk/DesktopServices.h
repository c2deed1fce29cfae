#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/sdk/DesktopBrowser.h"
#include "platform/sdk/PanelShare.h"
#include "platform/sdk/PanelToast.h"

namespace core {
class Engine;
}

namespace sdk {

// The desktop program's share sheet, toast and browser: provided to the engine for as long as
// this lives, and put back to the logging
// defaults when it goes. As an engine system it collects
// the browser's finished openers once a frame.
class DesktopServices : public core::EngineSystem {
public:
    explicit DesktopServices(core::Engine& engine);
    core::SystemPhase phase() const override { return core::SystemPhase::Services; }
    ~DesktopServices() override;
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

    void lateStep(core::Engine& engine) override;

    PanelShare& share() { return share_; }
    PanelToast& toast() { return toast_; }
    DesktopBrowser& browser() { return browser_; }

private:
    core::Engine& engine_;
    PanelShare share_;
    PanelToast toast_;
    DesktopBrowser browser_;
};

}  // namespace sdk
