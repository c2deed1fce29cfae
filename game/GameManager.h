#pragma once

#include "platform/core/SceneRefCheck.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/render/Camera.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Canvas.h"

#include <memory>
#include <string_view>
#include <vector>

// The level run of the gameplay scene: builds the chosen level (scenery, weather, track, car
// on its spawn point), turns the car's outcome flags into the complete and failed screens,
// pays coins and records progress, and serves the in-level buttons.
class GameManager : public core::ScriptOf<GameManager> {
public:
    static constexpr std::string_view kClassName = "GameManager";
    static void bind(core::Bindings& b) {
        b.add("next", &GameManager::next);
        b.add("home", &GameManager::home);
        b.add("restart", &GameManager::restart);
        b.add("lvl__pause", &GameManager::lvl__pause);
        b.add("lvl__resume", &GameManager::lvl__resume);
        b.add("weatheroff", &GameManager::weatheroff);
        b.add("weatheron", &GameManager::weatheron);
        b.add("ControlChange", &GameManager::ControlChange);
        b.add("Level_Fail", &GameManager::Level_Fail);
    }

    static constexpr int kCoinsPerLevel = 500;
    static constexpr double kFailDelay = 4.0;
    static constexpr int kWeatherCount = 3;

    core::Ref<core::GameObject> Levels_jungle;
    core::Ref<core::GameObject> Levels_desert;
    core::Ref<core::GameObject> Levels_snow;
    core::Ref<core::GameObject> Levels_jungle_enviro;
    core::Ref<core::GameObject> Levels_snow_enviro;
    core::Ref<core::GameObject> Levels_desert_enviro;
    std::vector<core::Ref<core::GameObject>> Cars;
    core::Ref<core::GameObject> lvl_fail;
    core::Ref<core::GameObject> Lvl_complete;
    core::Ref<core::GameObject> lvl_pause;
    core::Ref<core::GameObject> game_play;
    core::Ref<core::GameObject> CarCamera1;
    core::Ref<core::GameObject> TextWatsed;
    std::vector<std::shared_ptr<render::SkyMaterial>> skyboxes;
    std::vector<core::Ref<core::GameObject>> Jungleweather;
    std::vector<core::Ref<core::GameObject>> snowweather;
    std::vector<core::Ref<core::GameObject>> btn;
    core::Ref<ui::Canvas> MainCanvas;
    core::Ref<render::Camera> MainCam;
    core::Ref<render::Camera> newcam;
    int Score_pnt = 0;

    // The player left a level through `next`; the menu then opens on its second panel.
    static inline bool next_level = false;

    void next();
    void home();
    void restart();
    void lvl__pause();
    void lvl__resume();
    void weatheroff();
    void weatheron();
    void ControlChange();
    void Level_Fail();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void startEnvironment(const core::Ref<core::GameObject>& scenery, std::string_view sceneryField, int level,
                          const core::Ref<core::GameObject>& tracks, std::string_view tracksField,
                          const std::vector<core::Ref<core::GameObject>>* weather, std::string_view weatherField);
    void showTrack(const core::Ref<core::GameObject>& tracks, std::string_view tracksField, int level);
    void placeCarOnFirstChildOf(core::GameObject& holder);
    core::GameObject* chosenCar();
    void pointChaseCamera();
    void showSky();
    void showWeather(const std::vector<core::Ref<core::GameObject>>& weather, std::string_view field);
    void payCompletion();
    void scheduleFail();
    // Panels draw the interface through newcam; driving draws it over the screen.
    void coverGame();
    void uncoverGame();
    void leaveForMenu();

    SceneRefCheck refs_{std::string(kClassName)};
    bool failScheduled_ = false;
};
