#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace sdk {

// How the simulated ad networks behave, from the "simulation" block of
// assets/config/services.json:
//
//   "simulation": { "fill": true, "loadDelaySeconds": 1.0, "videoSeconds": 5,
//                   "rewardType": "coins", "rewardAmount": 10, "videoPlacement": "rewardedVideo" }
//
// A missing block or field keeps the default below; a field of the wrong kind is a warning.
class AdSimulation {
public:
    static constexpr std::string_view kTag = "ADS";

    bool fill = true;
    // Real seconds from a load request to its answer.
    double loadDelaySeconds = 1.0;
    // Real seconds a shown video runs before it can count as watched.
    double videoSeconds = 5.0;
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    // The placement the video network fills.
    std::string videoPlacement = "rewardedVideo";

    // Those of the shipped file, read the first time asked.
    static const AdSimulation& shipped();
    static AdSimulation load(const std::filesystem::path& servicesFile);
    // `origin` names the text in warnings.
    static AdSimulation parse(std::string_view servicesJson, std::string_view origin);
};

}  // namespace sdk
