/*
 * Builds a whole gameplay scene in code and drives the game's scripts in it without physics or
 * input. SetUp provides the services and registers the scene builders, enterLevel writes the
 * choice into GUIManager's statics and loads the scene, and the remaining helpers find objects by
 * name to deliver hits or read results. The object names given in buildGameplay are therefore a
 * contract with the lookups further down. The statics must be written before the load, since the
 * scripts take the chosen level and car from them when they start.
 */
#include "tests/game/LevelTest.h"

#include "game/GUIManager.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/ChaseCamera.h"
#include "platform/vehicle/VehicleSettings.h"

#include <stdexcept>

namespace {

// Switches off the new object alone. Children added later keep their own active flag on, so
// showing the parent is enough to show them too.
core::GameObject& hidden(core::Engine& e, const std::string& name, core::GameObject* parent) {
    core::GameObject& o = e.createObject(name, parent);
    o.setActive(false);
    return o;
}

ui::Text& label(core::Engine& e, const std::string& name, core::GameObject* parent) {
    return e.createObject(name, parent).addComponent<ui::Text>();
}

void buildGameplay(core::Engine& e) {
    e.createObject("World").addComponent<render::Environment>();

    auto& gmObject = e.createObject("GameManager");
    GameManager& gm = gmObject.addComponent<GameManager>();
    gm.Score_pnt = 1;  // the level start sets 500 whatever the scene holds

    // Track i of an environment spawns the car at (x, 0, i); its scenery's spawn is at (x, 5, 0).
    const struct {
        // The last two members point at fields of GameManager, so one loop can create the objects
        // and wire them for all three environments.
        const char* tracks;
        const char* scenery;
        float x;
        core::Ref<core::GameObject> GameManager::*trackField;
        core::Ref<core::GameObject> GameManager::*sceneryField;
    } envs[] = {
        {"Levels_snow", "Levels_snow_enviro", 100, &GameManager::Levels_snow, &GameManager::Levels_snow_enviro},
        {"Levels_jungle", "Levels_jungle_enviro", 200, &GameManager::Levels_jungle, &GameManager::Levels_jungle_enviro},
        {"Levels_desert", "Levels_desert_enviro", 300, &GameManager::Levels_desert, &GameManager::Levels_desert_enviro},
    };
    for (const auto& env : envs) {
        core::GameObject& tracks = e.createObject(env.tracks);
        for (int i = 0; i < 10; ++i) {
            // Jungle track 3, for instance, is Levels_jungle_3 with its spawn at (200, 0, 3)
            // turned by 30 degrees. A car's x thus tells the environment and its z the track,
            // which lets a test see exactly which spawn was used.
            core::GameObject& track = hidden(e, std::string(env.tracks) + "_" + std::to_string(i + 1), &tracks);
            core::GameObject& spawn = e.createObject("Spawn", &track);
            spawn.transform().setLocalPosition({env.x, 0, static_cast<float>(i + 1)});
            spawn.transform().setLocalEulerAngles({0, 10.0f * static_cast<float>(i + 1), 0});
        }
        // The y of 5 sets the scenery's spawn apart from those of the tracks, which all lie at y
        // 0.
        core::GameObject& scenery = hidden(e, env.scenery, nullptr);
        e.createObject("Spawn", &scenery).transform().setLocalPosition({env.x, 5, 0});
        gm.*(env.trackField) = tracks;
        gm.*(env.sceneryField) = scenery;
    }

    core::GameObject& canvasObject = e.createObject("MainCanvas");
    gm.MainCanvas = canvasObject.addComponent<ui::Canvas>();
    core::GameObject& play = e.createObject("game_play", &canvasObject);
    gm.game_play = play;
    gm.lvl_fail = hidden(e, "lvl_fail", &canvasObject);
    gm.Lvl_complete = hidden(e, "Lvl_complete", &canvasObject);
    gm.lvl_pause = hidden(e, "lvl_pause", &canvasObject);
    gm.TextWatsed = hidden(e, "TextWatsed", &canvasObject);

    // Only the box around each label is hidden. The label inside stays active, so its text can be
    // read whether or not the box is shown.
    ui::Text& driftText = label(e, "driftText", &hidden(e, "DriftBox", &play));
    ui::Text& flagText = label(e, "flagText", &hidden(e, "FlagBox", &play));
    ui::Text& checkText = label(e, "checkpointtext", &hidden(e, "CheckBox", &play));
    // The streak and the three objective panels start hidden, so a test that finds one shown knows
    // that a script did it.
    core::GameObject& streak = hidden(e, "driftCount", &play);
    label(e, "driftCountText", &streak);
    core::GameObject& driftPanel = hidden(e, "Drift_objective", &play);
    label(e, "DriftTarget", &driftPanel);
    core::GameObject& flagPanel = hidden(e, "flag_objective", &play);
    label(e, "FlagTarget", &flagPanel);
    core::GameObject& checkPanel = hidden(e, "Check_objective", &play);
    label(e, "CheckTarget", &checkPanel);
    ui::Slider& bar = e.createObject("Health", &play).addComponent<ui::Slider>();
    // The maximum comes before the value, so that 100 is a full bar.
    bar.maxValue = 100;
    bar.setValue(100);

    // Both cars refer to the same labels, panels and health bar. They start hidden, and the level
    // start shows the chosen one.
    for (int c = 0; c < 2; ++c) {
        core::GameObject& carObject = hidden(e, "Car" + std::to_string(c), nullptr);
        CarBehavior& car = carObject.addComponent<CarBehavior>();
        car.driftText = driftText;
        car.flagText = flagText;
        car.checkpointtext = checkText;
        car.driftCount = streak;
        car.Drift_objective = driftPanel;
        car.flag_objective = flagPanel;
        car.Check_objective = checkPanel;
        car.health = bar;
        car.healthval = LevelTest::kSceneHealthval;
        car.Marker = e.createObject("Marker" + std::to_string(c), &carObject);
        core::GameObject& fire = e.createObject("Fire" + std::to_string(c), &carObject);
        // The six flames start hidden and their child index is the stage number, which fire() and
        // setFire() rely on. The car's number in each name keeps the two sets apart in lookups by
        // name.
        for (int i = 0; i < 6; ++i) hidden(e, "Fire" + std::to_string(c) + "_" + std::to_string(i), &fire);
        car.Fire = fire;
        // The position in this list has to match the number in the object's name, because the game
        // picks a car by index while car() looks for "Car" plus that index.
        gm.Cars.emplace_back(carObject);
    }

    core::GameObject& chase = e.createObject("CarCamera1");
    chase.addComponent<vehicle::ChaseCamera>();
    gm.CarCamera1 = chase;
    gm.MainCam = e.createObject("MainCam").addComponent<render::Camera>();
    gm.newcam = e.createObject("newcam").addComponent<render::Camera>();

    for (int i = 0; i < 3; ++i) {
        gm.snowweather.emplace_back(hidden(e, "snowweather" + std::to_string(i), nullptr));
        gm.Jungleweather.emplace_back(hidden(e, "Jungleweather" + std::to_string(i), nullptr));
    }
    // The two weather buttons start in opposite states, the first shown and the second hidden, so
    // a swap shows on both.
    gm.btn.emplace_back(e.createObject("WeatherOff"));
    gm.btn.emplace_back(hidden(e, "WeatherOn", nullptr));
    // Each sky has the same colour at all three stops and the two colours differ, so a single
    // colour is enough to tell which sky is in use.
    gm.skyboxes = {render::SkyMaterial::gradient({1, 0, 0}, {1, 0, 0}, {1, 0, 0}),
                   render::SkyMaterial::gradient({0, 0, 1}, {0, 0, 1}, {0, 0, 1})};
}

}  // namespace

// Registering a scene only hands over its builder; the objects come into being when a test loads
// the scene. The services are provided first so that scripts find them from their first call. The
// vehicle settings are put back to their defaults here and again in TearDown, so no test passes
// its changes on.
void LevelTest::SetUp() {
    vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
    engine.provide<storage::PrefsStore>(*prefs);
    engine.provide<sdk::Analytics>(analytics);
    engine.scenes().registerScene(kMenuScene, "Menu", [](core::Engine& e, core::Scene&) { e.createObject("Menu"); });
    engine.scenes().registerScene(kGameplayScene, "Gameplay", [](core::Engine& e, core::Scene&) { buildGameplay(e); });
}

void LevelTest::TearDown() {
    // Every script call ran to its end.
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    // The services are members of this fixture while the engine belongs to the base class. C++
    // destroys derived members first, so they are withdrawn here while they still exist.
    engine.withdraw<sdk::Analytics>(analytics);
    engine.withdraw<storage::PrefsStore>(*prefs);
    vehicle::VehicleSettings::of(engine) = vehicle::VehicleSettings{};
}

// Sets exactly one flag, or none for Env::None, and writes the level number of the chosen
// environment only. With Env::None the level argument is ignored and the current level is 0, which
// is how a test reaches the scene's own healthval of 7.
void LevelTest::enterLevel(Env env, int level, int carIndex) {
    GUIManager::enviro_snow = env == Env::Snow;
    GUIManager::enviro_jungle = env == Env::Jungle;
    GUIManager::enviro_desert = env == Env::Desert;
    if (env == Env::Snow) GUIManager::lvl_num_snow = level;
    if (env == Env::Jungle) GUIManager::lvl_num_jungle = level;
    if (env == Env::Desert) GUIManager::lvl_num_desert = level;
    GUIManager::carindex = carIndex;
    // A failed assertion leaves this helper only, not the test that called it.
    ASSERT_TRUE(engine.scenes().loadNow(kGameplayScene));
    // The level start shows the car in the first frame; the car starts in the second.
    stepFrames(2);
    ASSERT_TRUE(car().started());
}

// Throws after recording the failure because a reference has to be returned and there is no object
// to refer to. Hidden objects are found as well, which shown() depends on.
core::GameObject& LevelTest::object(std::string_view name) const {
    core::GameObject* o = engine.findByPath("**/" + std::string(name));
    if (!o) {
        ADD_FAILURE() << "no object " << name;
        throw std::runtime_error("missing test object");
    }
    return *o;
}

// An object without a text component gives a marker string, so the comparison in the test fails
// with a readable message instead of following a null pointer.
std::string LevelTest::text(std::string_view name) const {
    auto* t = object(name).getComponent<ui::Text>();
    return t ? t->text : "<no text>";
}

GameManager& LevelTest::manager() const { return *object("GameManager").getComponent<GameManager>(); }

// Follows the static car index at each call. Changing the index during a test also changes which
// car hitWall, enterTrigger, crossFinish and the fire helpers act on.
CarBehavior& LevelTest::car() const {
    return *object("Car" + std::to_string(GUIManager::carindex)).getComponent<CarBehavior>();
}

float LevelTest::health() const { return object("Health").getComponent<ui::Slider>()->value(); }
void LevelTest::setHealth(float value) { object("Health").getComponent<ui::Slider>()->setValue(value); }

// Hands the contact straight to the car's script, with no frame step in between. The tag has to be
// set first, because the script sees the wall during that call.
void LevelTest::hitWall() {
    core::GameObject& wall = make("Wall");
    wall.setTag("wall");
    engine.scripts().deliverContact(car(), wall);
}

core::GameObject& LevelTest::enterTrigger(const std::string& tag) {
    // The counter makes each name unique within a test and is shared with crossFinish: a first
    // volume tagged "flag" is flag1, and a finish line made after it is Finish2.
    core::GameObject& volume = make((tag + std::to_string(++triggers_)).c_str());
    volume.setTag(tag);
    engine.scripts().deliverTriggerEnter(car(), volume);
    return volume;
}

core::GameObject& LevelTest::crossFinish() {
    core::GameObject& line = make(("Finish" + std::to_string(++triggers_)).c_str());
    line.setTag("finish");
    core::GameObject& banner = make("Banner", &line);
    core::GameObject& flash = make("Flash", &banner);
    // Hidden before the car enters, so that finding it shown afterwards proves the finish was
    // accepted. A test reaches it from the returned line as the first child of the first child.
    flash.setActive(false);
    engine.scripts().deliverTriggerEnter(car(), line);
    return line;
}

std::string LevelTest::fire() const {
    const core::GameObject& f = *car().Fire;
    std::string out;
    // Reads each flame's own flag, so the result does not depend on whether the car or the Fire
    // object above it is shown.
    for (std::size_t i = 0; i < f.childCount(); ++i) out += f.child(i).activeSelf() ? '1' : '0';
    return out;
}

// Character i sets child i: '1' shows it and any other character hides it. A shorter pattern
// leaves the later flames as they were, and a pattern must not be longer than the six children.
void LevelTest::setFire(const std::string& pattern) {
    core::GameObject& f = *car().Fire;
    for (std::size_t i = 0; i < pattern.size(); ++i) f.child(i).setActive(pattern[i] == '1');
}
