/*
 * Ties a run's services to one engine; the destructor takes desktop_ back out of it before the
 * members are destroyed.
 */
#include "app/RunServices.h"

#include "platform/core/Engine.h"
#include "platform/sdk/DependencyStatus.h"

RunServices::RunServices(core::Engine& engine, const std::filesystem::path& dataDir)
    : engine_(engine),
      desktop_(engine),
      analytics_({dataDir, sdk::DependencyStatus::Available, {}}, engine),
      online_(engine) {
    engine_.addSystem(desktop_);
}

RunServices::~RunServices() { engine_.removeSystem(desktop_); }
