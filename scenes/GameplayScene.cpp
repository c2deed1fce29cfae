#include "scenes/GameplayScene.h"

#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "scenes/MusicObject.h"
#include "scenes/MusicVisuals.h"
#include "visual/SpectrumsManager.h"

#include "game/CarRespawn.h"
#include "game/GUIManager.h"
#include "game/GameManager.h"
#include "game/SettingsApply.h"
#include "game/TrackSet.h"
#include "game/WorldTable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Surface.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/RectTransform.h"
#include "platform/vehicle/ChaseCamera.h"
#include "scenes/CarFactory.h"
#include "scenes/ChaseFraming.h"
#include "scenes/EnvironmentScenery.h"
#include "scenes/GameplayHud.h"
#include "scenes/HapticCues.h"
#include "scenes/LevelPanel.h"
#include "scenes/PauseKey.h"
#include "scenes/LookTable.h"
#include "scenes/MenuKit.h"
#include "scenes/MinimapFollow.h"
#include "scenes/RunRecord.h"
#include "scenes/RunSummary.h"
#include "scenes/SettingsPanel.h"
#include "scenes/SlowOrbit.h"
#include "scenes/TrackBuilder.h"
#include "scenes/UiKit.h"
#include "scenes/WeatherEffects.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* kTag = "SCENE";
// The road surfaces, so the minimap can show them without the rest of the world.
constexpr int kRoadLayer = 9;
constexpr std::uint32_t kMinimapMask = (1u << render::Camera::kMinimapLayer) | (1u << kRoadLayer);
// Off the road: grip times 0.6, and a drag of 2 m/s^2 plus 0.35 per m/s of speed, which
// holds the hatch on full throttle to under 50 km/h and halves 100 km/h in about 1.5 s.
constexpr float kVergeGrip = 0.6f;
constexpr float kVergeRollingDrag = 2.0f;
constexpr float kVergeSpeedDrag = 0.35f;

using Icon = IconPainter::Icon;

std::shared_ptr<render::SkyMaterial> skyFor(const TimeOfDay& t) {
    return render::SkyMaterial::gradient(t.skyTop, t.skyHorizon, t.skyBottom, t.skyExponent);
}

// The look whose scenery the level run will show: the chosen world's, with the snow scenery
// standing in when none is chosen and for the desert without a level.
int shownLook() {
    const std::optional<World> world = WorldTable::chosenWorld();
    if (!world || (*world == World::Desert && WorldTable::levelOf(World::Desert) < 1)) return LookTable::kSnow;
    return WorldTable::row(*world).look;
}

// Back faces are culled, so a flat mesh wound to face down cannot be seen from above; this
// turns such a mesh (the road strips) to face up and leaves one that already does alone.
void faceUp(render::MeshRenderer* renderer) {
    if (!renderer || !renderer->mesh) return;
    const render::Mesh& m = *renderer->mesh;
    const auto& p = m.positions();
    const auto& i = m.indices();
    if (i.size() < 3 || glm::cross(p[i[1]] - p[i[0]], p[i[2]] - p[i[0]]).y >= 0.0f) return;
    std::vector<std::uint32_t> flipped = i;
    for (std::size_t k = 0; k + 2 < flipped.size(); k += 3) std::swap(flipped[k + 1], flipped[k + 2]);
    auto mesh = std::make_shared<render::Mesh>(m.name());
    mesh->setData(m.positions(), std::move(flipped), m.normals(), m.uvs(), m.colors());
    renderer->mesh = std::move(mesh);
}

// A flat dot over a gate or pickup, on the minimap's layer only.
void mapDot(core::Engine& e, core::GameObject& on, glm::vec4 colour, float radius) {
    core::GameObject& dot = e.createObject("MapDot", &on);
    dot.setLayer(render::Camera::kMinimapLayer);
    dot.transform().setLocalPosition({0.0f, 1.0f, 0.0f});
    auto material = render::Material::create(colour);
    material->unlit = true;
    dot.addComponent<render::MeshRenderer>(render::Mesh::cylinder(radius, 0.1f, 16), material);
}

// The ten tracks of one environment under a hidden-by-level container; an unreadable file
// leaves the container empty (logged) and the game runs on without them.
core::GameObject& buildTracks(core::Engine& e, const std::string& name, const Look& look,
                              std::optional<TrackSet>& loaded) {
    core::GameObject& holder = e.createObject(name);
    std::string error;
    loaded = TrackSet::load(TrackSet::fileFor(look.environment), &error);
    if (!loaded) {
        core::Log::error(
            kTag, "the " + look.environment + " tracks could not be read, so that environment has none: " + error);
        return holder;
    }
    for (const Track& t : loaded->tracks) {
        core::GameObject& track = buildTrack(e, t, look.track, holder);
        if (core::GameObject* road = track.findChild("Road")) {
            road->setLayer(kRoadLayer);
            faceUp(road->getComponent<render::MeshRenderer>());
            if (core::GameObject* surface = road->findChild("Surface")) {
                surface->setLayer(kRoadLayer);
                faceUp(surface->getComponent<render::MeshRenderer>());
            }
        }
        for (const auto& child : track.children()) {
            if (child->compareTag("flag")) mapDot(e, *child, look.track.flag, 3.0f);
            if (child->compareTag("checkpoint")) mapDot(e, *child, look.track.checkpoint, 3.0f);
            if (child->compareTag("health")) mapDot(e, *child, look.track.pickup, 2.2f);
            if (child->compareTag("finish")) mapDot(e, *child, glm::vec4(1.0f), 4.0f);
        }
    }
    return holder;
}

void buildPanels(core::Engine& e, core::GameObject& canvas, core::GameObject& gm, GameManager& manager) {
    const glm::vec4 green{0.22f, 0.76f, 0.44f, 1.0f};
    const glm::vec4 blue{0.25f, 0.58f, 1.0f, 1.0f};
    const glm::vec4 purple{0.56f, 0.42f, 0.95f, 1.0f};
    const glm::vec4 coral{0.95f, 0.36f, 0.36f, 1.0f};
    const PanelDesign::Action restart{"RestartButton", "RESTART", "GameManager.restart", Icon::Restart, blue};
    const PanelDesign::Action home{"HomeButton", "HOME", "GameManager.home", Icon::Home, purple};

    // Up to three targets, the coins earned and the total.
    constexpr int kResultRows = 5;
    const PanelDesign complete{"Lvl_complete",
                               "LEVEL COMPLETE",
                               "",
                               green,
                               true,
                               {{"NextButton", "NEXT", "GameManager.next", Icon::Next, green}, restart, home},
                               "",
                               kResultRows};
    // The reason replaces the subtitle when the panel shows.
    const PanelDesign failed{"lvl_fail", "LEVEL FAILED",  "So close!",           coral,
                             false,      {restart, home}, "Give it another go.", 0};
    const PanelDesign paused{"lvl_pause",
                             "PAUSED",
                             "Take a breath \u2014 the track will wait.",
                             blue,
                             false,
                             {{"ResumeButton", "RESUME", "GameManager.lvl__resume", Icon::Play, green}, restart, home},
                             "",
                             0};
    core::GameObject& completePanel = buildLevelPanel(e, canvas, complete, gm);
    core::GameObject& failedPanel = buildLevelPanel(e, canvas, failed, gm);
    manager.Lvl_complete = completePanel;
    manager.lvl_fail = failedPanel;
    manager.lvl_pause = buildLevelPanel(e, canvas, paused, gm);

    // The driving interface keeps the counters the run ended with; the panels tell them.
    RunRecord* record = manager.game_play ? &manager.game_play->addComponent<RunRecord>() : nullptr;
    auto& why = failedPanel.addComponent<RunSummary>();
    why.record = record;
    if (core::GameObject* line = failedPanel.findChild("Card/Subtitle")) {
        // The reason is what the player reads first.
        ui::Text* reason = line->getComponent<ui::Text>();
        reason->font = UiKit::kBold;
        reason->fontSize = 44.0f;
        reason->color = glm::vec4(0.78f, 0.22f, 0.24f, 1.0f);
        why.reason = reason;
    }
    auto& results = completePanel.addComponent<RunSummary>();
    results.record = record;
    results.level = manager;
    if (core::GameObject* rows = completePanel.findChild("Card/Results")) results.results = *rows;
    if (core::GameObject* card = completePanel.findChild("Card")) {
        auto* rect = card->getComponent<ui::RectTransform>();
        results.card = rect;
        results.rowHeight = kPanelResultRow;
        results.cardBase = rect->sizeDelta.y - kPanelResultRow * static_cast<float>(kResultRows);
    }
}

// The settings card, over the pause panel, which stays (and the game paused) under it; the
// pause card grows to hold its SETTINGS button between its line of text and its buttons,
// which keep to the card's foot.
void buildSettings(core::Engine& e, core::GameObject& canvas, core::GameObject& pausePanel) {
    core::GameObject& settings = UiKit::fill(e, "SettingsPanel", canvas);
    settings.setActive(false);
    SettingsPanel::build(e, settings);
    core::GameObject* card = pausePanel.findChild("Card");
    core::GameObject* line = pausePanel.findChild("Card/Subtitle");
    if (!card || !line) return;
    const auto* under = line->getComponent<ui::RectTransform>();
    const glm::vec2 size{420, 110};
    const float gap = 24.0f;
    card->getComponent<ui::RectTransform>()->sizeDelta.y += size.y + gap;
    ui::Button& open = MenuKit::wideButton(e, "SettingsButton", *card, {0.5f, 0.0f},
                                           {0, under->anchoredPosition.y + under->sizeDelta.y + gap}, size,
                                           glm::vec4(0.36f, 0.4f, 0.58f, 1.0f), Icon::Gear, "SETTINGS");
    open.onClick.addBinding(settings, "SettingsPanel.Open");
}

core::GameObject& buildWasted(core::Engine& e, core::GameObject& canvas) {
    core::GameObject& wasted = UiKit::fill(e, "TextWatsed", canvas);
    wasted.setActive(false);
    core::GameObject& band = UiKit::element(e, "Band", wasted, {0.5f, 0.5f}, {0, 0}, {4000, 300});
    UiKit::image(band, glm::vec4(0.0f, 0.0f, 0.0f, 0.55f)).raycastTarget = false;
    core::GameObject& text = UiKit::element(e, "Text", wasted, {0.5f, 0.5f}, {0, 0}, {1400, 280});
    UiKit::text(text, "WASTED", 210, glm::vec4(0.93f, 0.12f, 0.12f, 1.0f)).wrap = false;
    return wasted;
}

// Black over the whole screen, hidden; a respawn shows it and fades it out.
ui::Image& buildRespawnFade(core::Engine& e, core::GameObject& canvas) {
    core::GameObject& fade = UiKit::fill(e, "RespawnFade", canvas);
    ui::Image& image = UiKit::image(fade, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    image.raycastTarget = false;
    fade.setActive(false);
    return image;
}

}  // namespace

void buildGameplayScene(core::Engine& e, core::Scene& /*scene*/) {
    if (!e.service<physics::PhysicsWorld>())
        core::Log::error(kTag, "the engine has no physics world; the level's cars cannot drive");

    const int chosen = shownLook();
    const Look& chosenLook = LookTable::get(chosen);

    // Atmosphere and light; the scenery's look adjusts them once the level run shows it.
    core::GameObject& world = e.createObject("Environment");
    auto& environment = world.addComponent<render::Environment>();
    environment.ambientColor = chosenLook.day.ambient;
    environment.fog = true;
    environment.fogColor = chosenLook.day.skyHorizon;
    environment.fogDensity = chosenLook.fogDensity;
    core::GameObject& sun = e.createObject("Sun");
    sun.transform().setLocalRotation(render::Camera::lookRotation({-0.45f, -1.0f, 0.6f}));
    auto& light = sun.addComponent<render::Light>();
    light.color = chosenLook.day.light;
    light.intensity = chosenLook.day.lightIntensity;

    // Everything off the road: the shown track's road collider lies on it, and whatever is
    // not road is a verge that holds the car back hard, so the road is the fast way.
    core::GameObject& ground = e.createObject("Ground");
    auto& groundBox = ground.addComponent<physics::BoxCollider>();
    groundBox.size = {6000.0f, 1.0f, 6000.0f};
    groundBox.center = {0.0f, -0.5f, 500.0f};
    auto& verge = ground.addComponent<physics::Surface>();
    verge.grip = kVergeGrip;
    verge.rollingDrag = kVergeRollingDrag;
    verge.speedDrag = kVergeSpeedDrag;
    verge.offRoad = true;

    core::GameObject& gm = e.createObject("GameManager");
    auto& manager = gm.addComponent<GameManager>();
    gm.addComponent<SettingsApply>();

    std::array<std::shared_ptr<render::SkyMaterial>, LookTable::kCount> days;
    std::array<std::shared_ptr<render::SkyMaterial>, LookTable::kCount> dusks;
    for (int i = 0; i < LookTable::kCount; ++i) {
        days[static_cast<std::size_t>(i)] = skyFor(LookTable::get(i).day);
        dusks[static_cast<std::size_t>(i)] = skyFor(LookTable::get(i).dusk);
    }
    environment.sky = days[static_cast<std::size_t>(chosen)];
    // The level run picks one of these two; the scenery's look matches its fog to the pick.
    manager.skyboxes = {days[static_cast<std::size_t>(chosen)], dusks[static_cast<std::size_t>(chosen)]};

    struct Slot {
        int look;
        core::Ref<core::GameObject>* tracks;
        core::Ref<core::GameObject>* scenery;
    };
    const Slot slots[] = {{LookTable::kSnow, &manager.Levels_snow, &manager.Levels_snow_enviro},
                          {LookTable::kJungle, &manager.Levels_jungle, &manager.Levels_jungle_enviro},
                          {LookTable::kDesert, &manager.Levels_desert, &manager.Levels_desert_enviro}};
    for (const Slot& slot : slots) {
        const Look& look = LookTable::get(slot.look);
        std::optional<TrackSet> set;
        *slot.tracks = buildTracks(e, "Levels_" + look.environment, look, set);
        std::vector<const Track*> lines;
        if (set)
            for (const Track& t : set->tracks) lines.push_back(&t);
        *slot.scenery = buildEnvironmentScenery(e, "Levels_" + look.environment + "_enviro", look, lines,
                                                days[static_cast<std::size_t>(slot.look)],
                                                dusks[static_cast<std::size_t>(slot.look)]);
    }

    // The interface, built before the cars that read it.
    core::GameObject& canvasObject = e.createObject("MainCanvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    auto& canvas = canvasObject.addComponent<ui::Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    manager.MainCanvas = canvas;
    const HudLinks hud = buildGameplayHud(e, canvasObject, gm);
    manager.game_play = hud.gamePlay;
    manager.btn = {hud.weatherOff, hud.weatherOn};
    manager.TextWatsed = buildWasted(e, canvasObject);
    ui::Image& respawnFade = buildRespawnFade(e, canvasObject);
    buildPanels(e, canvasObject, gm, manager);
    auto& cues = gm.addComponent<HapticCues>();
    cues.health = hud.health;
    cues.completePanel = manager.Lvl_complete;
    cues.failPanel = manager.lvl_fail;
    if (core::GameObject* pause = manager.lvl_pause.get()) buildSettings(e, canvasObject, *pause);
    gm.addComponent<PauseKey>().settingsCard = canvasObject.findChild("SettingsPanel");
    core::GameObject& music = MusicObject::ensure(e);
    if (core::GameObject* spot = canvasObject.findChild("game_play/MusicButtonSpot")) {
        MusicObject::panelButton(e, *spot);
    }
    if (core::GameObject* play = canvasObject.findChild("game_play")) {
        // A small speaker that beats with the music, last in the column of objective
        // read-outs, so it sits under whichever of them the level shows and never over one.
        MusicVisuals::Row silent;
        silent.bars = 0;
        SpectrumsManager& beat = MusicVisuals::spectrumRow(e, *play, "Beat", {0, 0}, {0, 0},
                                                           music.getComponent<audio::AudioSource>(), silent);
        core::GameObject* column = play->findChild("Objectives");
        core::GameObject& cone = MusicVisuals::speaker(e, column ? *column : *play, "Speaker", {0, 0}, {84, 330}, 110,
                                                       glm::vec4(1.0f, 1.0f, 1.0f, 0.9f));
        MusicVisuals::pulse(beat.gameObject(), beat, {&cone});
    }

    core::GameObject& cars = e.createObject("Cars");
    for (int i = 0; i < kCarCount; ++i) manager.Cars.emplace_back(buildCar(e, i, hud, cars));
    for (auto& car : manager.Cars)
        if (auto* respawn = car->getComponent<CarRespawn>()) respawn->fade = respawnFade;

    // The chase camera rig carries the main camera and the weather.
    core::GameObject& rig = e.createObject("CarCamera1");
    auto& chase = rig.addComponent<vehicle::ChaseCamera>();
    chase.lookAhead = 4.5f;
    chase.smoothing = 5.0f;
    rig.addComponent<ChaseFraming>();
    auto& mainCam = rig.addComponent<render::Camera>();
    mainCam.fieldOfView = 58.0f;
    mainCam.minHorizontalFieldOfView = 60.0f;
    mainCam.nearClip = 0.3f;
    mainCam.farClip = 900.0f;
    mainCam.cullingMask = ~(1u << render::Camera::kMinimapLayer);
    // The car's sounds are placed from where the player looks.
    rig.addComponent<audio::AudioListener>();
    manager.CarCamera1 = rig;
    manager.MainCam = mainCam;
    const WeatherSet weather = buildWeatherEffects(e, rig);
    manager.Jungleweather = weather.jungle;
    manager.snowweather = weather.snow;

    core::GameObject& backdrop = e.createObject("newcam");
    auto& newcam = backdrop.addComponent<render::Camera>();
    newcam.fieldOfView = 50.0f;
    newcam.minHorizontalFieldOfView = 60.0f;
    newcam.nearClip = 0.3f;
    newcam.farClip = 900.0f;
    newcam.cullingMask = ~(1u << render::Camera::kMinimapLayer);
    auto& orbit = backdrop.addComponent<SlowOrbit>();
    orbit.cars = manager.Cars;
    orbit.screen = *canvasObject.getComponent<ui::RectTransform>();
    backdrop.setActive(false);
    manager.newcam = newcam;

    core::GameObject& minimap = e.createObject("Minimap");
    core::GameObject& mapCamObject = e.createObject("MinimapCam", &minimap);
    auto& mapCam = mapCamObject.addComponent<render::Camera>();
    mapCam.orthographic = true;
    mapCam.orthographicSize = 48.0f;
    mapCam.nearClip = 1.0f;
    mapCam.farClip = 80.0f;
    mapCam.clear = render::Camera::Clear::SolidColor;
    mapCam.backgroundColor = {0.1f, 0.13f, 0.24f, 1.0f};
    mapCam.cullingMask = kMinimapMask;
    mapCam.depth = 5;
    auto& follow = minimap.addComponent<MinimapFollow>();
    follow.cars = manager.Cars;
    follow.camera = mapCam;
    follow.frame = hud.minimap;
    follow.hud = hud.gamePlay;
}
