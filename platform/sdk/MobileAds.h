#pragma once

#include <string>
#include <string_view>

namespace sdk {

// The mobile ad network's one-time start with the application identifier. The network serves
// nothing it would not serve anyway: loads work before it, as on the real kind, which only
// logs a warning then. Any thread.
class MobileAds {
public:
    static constexpr std::string_view kTag = "ADS";

    static void initialize(const std::string& appId);
    static bool initialized();
    static std::string appId();
    // Tests: back to not started.
    static void reset();
};

}  // namespace sdk
