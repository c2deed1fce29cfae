#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// How the simulated native-ad network behaves, from the "nativeAd" block of
// assets/config/services.json:
//
//   "nativeAd": { "fill": true, "loadDelaySeconds": 1.0, "headline": "...",
//                 "callToAction": "Install", "advertiser": "...", "clickUrl": "https://..." }
//
// A missing block or field keeps the default below; a field of the wrong kind is a warning.
class NativeAdSimulation {
public:
    static constexpr std::string_view kTag = "ADS";

    bool fill = true;
    // Real seconds from a load request to its answer.
    double loadDelaySeconds = 1.0;
    std::string headline = "Sponsored";
    std::string callToAction = "Open";
    std::string advertiser = "Advertiser";
    // Empty: a tap on the ad opens nothing.
    std::string clickUrl;

    // Those of the shipped file, read the first time asked.
    static const NativeAdSimulation& shipped();
    static NativeAdSimulation load(const std::filesystem::path& servicesFile);
    // `origin` names the text in warnings.
    static NativeAdSimulation parse(std::string_view servicesJson, std::string_view origin);
};

}  // namespace sdk
