#pragma once

namespace core {
class Engine;
class Scene;
}  // namespace core

// The start-up scene (build index 0): a short splash with the game's name over a road at
// dusk and a little car drifting along it, a loading bar, the run's music object, and the
// hand-over to the menu:
//
//   Main Camera    clears to the splash's colour
//   Canvas         Backdrop, Road (its dashes run), Car, Logo, LoadingBar/Fill; an Animator
//                  on the canvas plays the splash once in kStartupSeconds
//   Loader         SceneLoader: "Menu" after kStartupSeconds
//   AdsManager     the mobile network's rewarded video (kept across loads once used)
//   VideoAds       the video network's rewarded placement (likewise)
//   Services       adInitialize with the deployment settings: starts the services once
void buildStartupScene(core::Engine& engine, core::Scene& scene);

inline constexpr float kStartupSeconds = 2.0f;
