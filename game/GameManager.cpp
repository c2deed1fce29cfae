/*
 * Runs one level of the gameplay scene from the static choices held in GUIManager. At start it
 * shows the chosen scenery, track and weather, sets the car on its spawn point and aims the chase
 * camera. From then on onUpdate polls the CarBehavior outcome flags, clears each one it handles
 * and turns it into a completed level at once or a failed one after a delay. The end and pause
 * panels share coverGame, which swaps the cameras and hands the canvas to newcam, and they set the
 * paused time scale. The buttons then resume the level or load a scene.
 */
#include "game/GameManager.h"

#include "game/CarBehavior.h"
#include "game/GUIManager.h"
#include "game/SavedProgress.h"
#include "game/WorldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/GameTime.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/render/Environment.h"
#include "platform/sdk/Analytics.h"
#include "platform/storage/PrefsStore.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleSettings.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

int pickOfTwo() { return core::Random::shared().range(0, 2); }

}  // namespace

void GameManager::onStart() {
    refs_.setActive(MainCam, "MainCam", gameObject(), true);
    refs_.setActive(newcam, "newcam", gameObject(), false);
    if (ui::Canvas* canvas = refs_.get(MainCanvas, "MainCanvas", gameObject())) {
        canvas->renderMode = ui::Canvas::RenderMode::Overlay;
        canvas->cameraObject = newcam ? &newcam->gameObject() : nullptr;
    }
    showSky();
    // Overwrites whatever the public field held, so the pay is always worked out from
    // kCoinsPerLevel.
    Score_pnt = kCoinsPerLevel;

    // The three checks are independent: with two flags set, both sceneries are shown and the car
    // keeps the later placement.
    if (GUIManager::enviro_jungle)
        startEnvironment(Levels_jungle_enviro, "Levels_jungle_enviro", GUIManager::lvl_num_jungle, Levels_jungle,
                         "Levels_jungle", &Jungleweather, "Jungleweather");
    if (GUIManager::enviro_snow)
        startEnvironment(Levels_snow_enviro, "Levels_snow_enviro", GUIManager::lvl_num_snow, Levels_snow, "Levels_snow",
                         &snowweather, "snowweather");
    if (GUIManager::enviro_desert) {
        if (GUIManager::lvl_num_desert >= 1) {
            startEnvironment(Levels_desert_enviro, "Levels_desert_enviro", GUIManager::lvl_num_desert, Levels_desert,
                             "Levels_desert", nullptr, {});
        } else {
            // Entered without a level choice: the snow scenery and its spawn point stand in.
            startEnvironment(Levels_snow_enviro, "Levels_snow_enviro", 0, {}, {}, nullptr, {});
        }
    }

    // Activated after placement, so a car whose spawn point was found already stands there.
    if (core::GameObject* car = chosenCar()) car->setActive(true);
    // startEnvironment has done this for a chosen world; this call covers a start with no world
    // flag set.
    pointChaseCamera();
}

void GameManager::showSky() {
    const auto r = static_cast<std::size_t>(pickOfTwo());
    // A short list or an empty slot is reported, and the scene keeps the sky it has.
    if (r >= skyboxes.size() || !skyboxes[r]) {
        refs_.report("skyboxes[" + std::to_string(r) + "] is not set", gameObject());
        return;
    }
    auto* environment = engine().findObjectOfType<render::Environment>();
    if (!environment) {
        refs_.report("the scene has no Environment for the sky", gameObject());
        return;
    }
    environment->sky = skyboxes[r];
}

void GameManager::startEnvironment(const core::Ref<core::GameObject>& scenery, std::string_view sceneryField, int level,
                                   const core::Ref<core::GameObject>& tracks, std::string_view tracksField,
                                   const std::vector<core::Ref<core::GameObject>>* weather,
                                   std::string_view weatherField) {
    core::GameObject* shownScenery = refs_.get(scenery, sceneryField, gameObject());
    if (shownScenery) shownScenery->setActive(true);
    // Levels count from 1. Below that no track is shown, so the caller may pass an empty tracks
    // reference, and the scenery's own first child serves as the spawn point.
    if (level >= 1) {
        showTrack(tracks, tracksField, level);
    } else if (shownScenery) {
        placeCarOnFirstChildOf(*shownScenery);
    }
    pointChaseCamera();
    if (weather) showWeather(*weather, weatherField);
}

void GameManager::showTrack(const core::Ref<core::GameObject>& tracks, std::string_view tracksField, int level) {
    core::GameObject* holder = refs_.get(tracks, tracksField, gameObject());
    if (!holder) return;
    // Children count from 0: level 1 takes child 0 and level 4 takes child 3. This relies on the
    // caller's check, since level 0 would become a huge unsigned index.
    core::GameObject* track = refs_.child(*holder, static_cast<std::size_t>(level - 1), gameObject());
    if (!track) return;
    track->setActive(true);
    placeCarOnFirstChildOf(*track);
}

void GameManager::placeCarOnFirstChildOf(core::GameObject& holder) {
    // The spawn point is found by position, not by name, so it must stay the first child of each
    // track and scenery.
    core::GameObject* spawn = refs_.child(holder, 0, gameObject());
    core::GameObject* car = chosenCar();
    if (!spawn || !car) return;
    car->transform().setPosition(spawn->transform().position());
    car->transform().setRotation(spawn->transform().rotation());
}

core::GameObject* GameManager::chosenCar() {
    const int index = GUIManager::carindex;
    // Tested before the cast, which would turn -1 into a huge unsigned index and hide the real
    // value from the report.
    if (index < 0) {
        refs_.report("car index " + std::to_string(index) + " is below 0", gameObject());
        return nullptr;
    }
    return refs_.at(Cars, static_cast<std::size_t>(index), "Cars", gameObject());
}

void GameManager::pointChaseCamera() {
    core::GameObject* car = chosenCar();
    core::GameObject* holder = refs_.get(CarCamera1, "CarCamera1", gameObject());
    if (!car || !holder) return;
    if (auto* chase = holder->getComponent<vehicle::ChaseCamera>()) {
        chase->setTarget(*car);
    } else {
        refs_.report("CarCamera1 has no ChaseCamera", gameObject());
    }
}

void GameManager::showWeather(const std::vector<core::Ref<core::GameObject>>& weather, std::string_view field) {
    // The pick is not remembered, which is why weatheroff has to switch off whole lists.
    const auto r = static_cast<std::size_t>(pickOfTwo());
    if (core::GameObject* effect = refs_.at(weather, r, field, gameObject())) effect->setActive(true);
}

void GameManager::onUpdate() {
    if (CarBehavior::lcom) {
        // The flag is static and would still be set next frame, so without this the level would
        // pay again on each update.
        CarBehavior::lcom = false;
        payCompletion();
        refs_.setActive(Lvl_complete, "Lvl_complete", gameObject(), true);
        refs_.setActive(game_play, "game_play", gameObject(), false);
        coverGame();
        time().setTimeScale(core::GameTime::kPausedScale);
        sdk::Analytics::of(engine()).logEvent("LevelComplete");
    }
    // A wreck shows TextWatsed during the wait; Level_Fail hides it when the fail panel opens.
    if (CarBehavior::lfail) {
        CarBehavior::car_destroyed = true;
        CarBehavior::lfail = false;
        refs_.setActive(TextWatsed, "TextWatsed", gameObject(), true);
        refs_.setActive(game_play, "game_play", gameObject(), false);
        scheduleFail();
    }
    // Follows the same delayed path as a wreck, but shows no text and leaves car_destroyed alone.
    if (CarBehavior::lfail_Target) {
        CarBehavior::lfail_Target = false;
        refs_.setActive(game_play, "game_play", gameObject(), false);
        scheduleFail();
    }
}

void GameManager::scheduleFail() {
    // A wrecked car that also crosses the line unmet, or a second unmet crossing, still fails
    // the level once.
    if (failScheduled_) return;
    // Nothing in the class resets this, so one instance schedules at most one failure.
    failScheduled_ = true;
    // The method is looked up by name, so this string must match the entry in bind.
    invoke("Level_Fail", kFailDelay);
}

void GameManager::payCompletion() {
    const std::optional<World> world = WorldTable::chosenWorld();
    if (!world) return;
    // Pay grows with the level: level 3 earns 500 * 3 = 1500 coins. Level 0 would earn nothing, so
    // it stops at the check below and saves no progress either.
    const int level = WorldTable::levelOf(*world);
    if (level < 1) {
        core::Log::warning(kClassName, "a level completed with no level number pays nothing");
        return;
    }
    // The coins and the opened level are saved together, so that neither is kept without the other.
    SavedProgress(storage::PrefsStore::of(engine()))
        .complete(*world, level, static_cast<std::int64_t>(Score_pnt) * level);
}

void GameManager::Level_Fail() {
    refs_.setActive(lvl_fail, "lvl_fail", gameObject(), true);
    // Hidden a second time because a pause and resume during the wait would have shown it again.
    refs_.setActive(game_play, "game_play", gameObject(), false);
    refs_.setActive(TextWatsed, "TextWatsed", gameObject(), false);
    coverGame();
    time().setTimeScale(core::GameTime::kPausedScale);
    sdk::Analytics::of(engine()).logEvent("LevelFail");
}

// Camera mode draws through cameraObject, so mode and reference are set together; uncoverGame
// changes only the mode back.
void GameManager::coverGame() {
    refs_.setActive(MainCam, "MainCam", gameObject(), false);
    refs_.setActive(newcam, "newcam", gameObject(), true);
    if (ui::Canvas* canvas = refs_.get(MainCanvas, "MainCanvas", gameObject())) {
        canvas->renderMode = ui::Canvas::RenderMode::Camera;
        canvas->cameraObject = newcam ? &newcam->gameObject() : nullptr;
    }
}

void GameManager::uncoverGame() {
    refs_.setActive(MainCam, "MainCam", gameObject(), true);
    refs_.setActive(newcam, "newcam", gameObject(), false);
    if (ui::Canvas* canvas = refs_.get(MainCanvas, "MainCanvas", gameObject()))
        canvas->renderMode = ui::Canvas::RenderMode::Overlay;
}

void GameManager::leaveForMenu() {
    // Relies on the scene order, with the menu directly before the gameplay scene: from index 2
    // this loads index 1.
    engine().scenes().load(engine().scenes().activeIndex() - 1);
    // These statics outlast the scene, so a number left here would still be there when the next
    // level starts.
    GUIManager::lvl_num_jungle = 0;
    GUIManager::lvl_num_snow = 0;
    GUIManager::lvl_num_desert = 0;
    // The snow flag stays as it was; the menu's next level choice sets all three again.
    GUIManager::enviro_jungle = false;
    GUIManager::enviro_desert = false;
}

void GameManager::next() {
    leaveForMenu();
    // Static, so the menu can read it after this object's scene is gone.
    next_level = true;
    time().setTimeScale(1.0);
}

void GameManager::home() {
    leaveForMenu();
    // The menu's start sets the scale back to 1.
    time().setTimeScale(core::GameTime::kPausedScale);
}

// The choices in GUIManager stay untouched, so onStart builds the same level with the same car.
void GameManager::restart() {
    engine().scenes().load(engine().scenes().activeIndex());
    time().setTimeScale(1.0);
}

void GameManager::lvl__pause() {
    refs_.setActive(game_play, "game_play", gameObject(), false);
    refs_.setActive(lvl_pause, "lvl_pause", gameObject(), true);
    coverGame();
    time().setTimeScale(core::GameTime::kPausedScale);
}

// Reverses lvl__pause step by step; a panel or camera change added there needs its opposite here.
void GameManager::lvl__resume() {
    refs_.setActive(game_play, "game_play", gameObject(), true);
    refs_.setActive(lvl_pause, "lvl_pause", gameObject(), false);
    uncoverGame();
    time().setTimeScale(1.0);
}

void GameManager::weatheroff() {
    // Walks both worlds' lists, since the effect on show may be in either of them.
    for (std::size_t i = 0; i < kWeatherCount; ++i) {
        if (core::GameObject* effect = refs_.at(snowweather, i, "snowweather", gameObject())) effect->setActive(false);
        if (core::GameObject* effect = refs_.at(Jungleweather, i, "Jungleweather", gameObject()))
            effect->setActive(false);
    }
    // The two entries of btn swap here and swap back in weatheron, so one shows while the other is
    // hidden.
    if (core::GameObject* off = refs_.at(btn, 0, "btn", gameObject())) off->setActive(false);
    if (core::GameObject* on = refs_.at(btn, 1, "btn", gameObject())) on->setActive(true);
}

void GameManager::weatheron() {
    // Picks afresh, so the effect may differ from the one switched off. In the desert, or with no
    // chosen world, only the buttons change.
    const std::optional<World> world = WorldTable::chosenWorld();
    if (world == World::Snow) {
        showWeather(snowweather, "snowweather");
    } else if (world == World::Jungle) {
        showWeather(Jungleweather, "Jungleweather");
    }
    if (core::GameObject* off = refs_.at(btn, 0, "btn", gameObject())) off->setActive(true);
    if (core::GameObject* on = refs_.at(btn, 1, "btn", gameObject())) on->setActive(false);
}

void GameManager::ControlChange() { vehicle::VehicleSettings::of(engine()).cycleMode(); }
