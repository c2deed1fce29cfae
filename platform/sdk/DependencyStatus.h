#pragma once

#include <string_view>

namespace sdk {

// What the analytics service's dependency check found. Only Available lets the service start.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableOther,
};

// "Available", "UnavailableMissing", ...
std::string_view dependencyStatusName(DependencyStatus status);

}  // namespace sdk
