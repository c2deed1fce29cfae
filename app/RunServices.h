#pragma once

#include "platform/sdk/AnalyticsApp.h"
#include "platform/sdk/DesktopServices.h"
#include "platform/sdk/SimulatedServices.h"

#include <filesystem>

namespace core {
class Engine;
}

// What a run of the program holds from its first frame to its last: the share sheet, toast and
// browser in their desktop forms, the events and crash reports kept in the data folder (once
// the start-up scene starts that service), and the simulated ad networks, push notifications
// and game services, drawing over the engine.
class RunServices {
public:
    RunServices(core::Engine& engine, const std::filesystem::path& dataDir);
    ~RunServices();
    RunServices(const RunServices&) = delete;
    RunServices& operator=(const RunServices&) = delete;

private:
    core::Engine& engine_;
    sdk::DesktopServices desktop_;
    sdk::AnalyticsApp analytics_;
    sdk::SimulatedServices online_;
};
