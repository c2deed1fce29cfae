#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace core {
class Engine;
}

namespace sdk {

// The deployment settings of the outside services: the menu's links, this game's store page,
// the ad-network, push and game-services identifiers. They come from
// assets/config/services.json:
//
//   { "storeLink": "https://...",
//     "links": { "1": "https://...", "2": ..., "3": ..., "5": ..., "8": ... },
//     "rewardedVideoUnit": "...", "nativeAdUnit": "...", "adsAppId": "...",
//     "videoAdsGameId": "...", "pushAppId": "...", "achievementsId": "..." }
//
// A missing or unreadable file, or one that is not such an object, is a warning and every value
// reads empty; a field of the wrong kind is a warning and only that value reads empty. Unknown
// fields are ignored.
class ServiceSettings {
public:
    static constexpr std::string_view kTag = "SDK";
    static constexpr std::string_view kFile = "config/services.json";
    static constexpr int kLinks = 8;

    // The settings provided to the engine, or else those of the shipped file, read the first
    // time the engine asks. Main thread only.
    static const ServiceSettings& of(core::Engine& engine);

    static ServiceSettings load(const std::filesystem::path& file);
    // `origin` names the text in warnings.
    static ServiceSettings parse(std::string_view json, std::string_view origin);

    // Link 1 to 8 of the menu (1 the maker's developer page, 2 this game's store page, 3 the
    // maker's blog, 5 to 8 the maker's other games; 4 is the share and has none); empty for
    // any other number or an unset link.
    std::string link(int number) const;
    std::string storeLink() const { return storeLink_; }
    std::string rewardedVideoUnit() const { return rewardedVideoUnit_; }
    std::string nativeAdUnit() const { return nativeAdUnit_; }
    std::string adsAppId() const { return adsAppId_; }
    std::string videoAdsGameId() const { return videoAdsGameId_; }
    std::string pushAppId() const { return pushAppId_; }
    std::string achievementsId() const { return achievementsId_; }

private:
    std::array<std::string, kLinks> links_;
    std::string storeLink_;
    std::string rewardedVideoUnit_;
    std::string nativeAdUnit_;
    std::string adsAppId_;
    std::string videoAdsGameId_;
    std::string pushAppId_;
    std::string achievementsId_;
};

}  // namespace sdk
