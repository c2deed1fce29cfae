#pragma once

#include <string_view>

// Every preferences key the game's own scripts read or write. The music player keeps its
// playlist keys beside its own code.
namespace PrefKeys {

inline constexpr std::string_view kCoins = "totalscore";
inline constexpr std::string_view kSnowLevels = "levels_snow";
inline constexpr std::string_view kJungleLevels = "levels_jungle";
inline constexpr std::string_view kDesertLevels = "levels_desert";
inline constexpr std::string_view kTutorial = "tutorial";
inline constexpr std::string_view kPrivacy = "privacy";
// The garage's cars 1 to 5; 2 means bought.
inline constexpr std::string_view kCar1 = "car1";
inline constexpr std::string_view kCar2 = "car2";
inline constexpr std::string_view kCar3 = "car3";
inline constexpr std::string_view kCar4 = "car4";
inline constexpr std::string_view kCar5 = "car5";

}  // namespace PrefKeys
