/*
 * Assembles the menu in one pass: first the menu script and the lit 3D world, then the canvas with
 * empty panels, then the builders that fill those panels, and last the music and settings. The
 * panels come first because builders receive all of them through MenuPanels and may point a button
 * at a panel that is still empty. Creation order under the canvas is also stacking order, so
 * moving a shell changes what covers what. Music must exist before its button and the title's
 * speakers are wired.
 */
#include "scenes/MenuScene.h"

#include "game/GUIManager.h"
#include "game/SettingsApply.h"
#include "platform/core/Engine.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"
#include "platform/render/Environment.h"
#include "platform/render/Light.h"
#include "platform/render/SkyMaterial.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "scenes/GarageView.h"
#include "scenes/LevelPanels.h"
#include "scenes/MainMenuPanel.h"
#include "scenes/MenuDialogs.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/MenuServices.h"
#include "scenes/MusicObject.h"
#include "scenes/MusicVisuals.h"
#include "scenes/PlayedLevels.h"
#include "scenes/SettingsPanel.h"
#include "scenes/UiKit.h"
#include "visual/SpectrumsManager.h"

namespace {

void buildWorld(core::Engine& e, GUIManager& gui) {
    core::GameObject& world = e.createObject("Environment");
    auto& environment = world.addComponent<render::Environment>();
    environment.ambientColor = {0.58f, 0.54f, 0.7f};
    environment.fog = true;
    // The floor melts into the sky's horizon, so the stand seems to float in an endless room.
    const glm::vec3 horizon{0.86f, 0.5f, 0.62f};
    environment.fogColor = horizon;
    environment.fogDensity = 0.024f;
    environment.sky = render::SkyMaterial::gradient(MenuKit::kDuskTop, horizon, horizon, 0.7f);

    // The direction points down and towards positive z, the way the camera looks too, so the light
    // falls on the sides that face the viewer.
    core::GameObject& sun = e.createObject("Sun");
    sun.transform().setLocalRotation(render::Camera::lookRotation({0.5f, -1.0f, 0.7f}));
    auto& light = sun.addComponent<render::Light>();
    light.color = {1.0f, 0.95f, 0.9f};
    light.intensity = 0.8f;

    // Frames the stand with room at the bottom for the car's card and START.
    core::GameObject& camera = e.createObject("maincam");
    // From here to the target at (0, -0.1, 0) the view drops 2.6 over a distance of 9.2, a
    // downward tilt of about 16 degrees.
    const glm::vec3 eye{0.0f, 2.5f, -9.2f};
    camera.transform().setLocalPosition(eye);
    camera.transform().setLocalRotation(render::Camera::lookRotation(glm::vec3(0.0f, -0.1f, 0.0f) - eye));
    auto& cam = camera.addComponent<render::Camera>();
    cam.fieldOfView = 38.0f;
    cam.minHorizontalFieldOfView = 52.0f;
    cam.nearClip = 0.3f;
    cam.farClip = 300.0f;
    gui.maincam = cam;

    // Sparks either side of the car's stand.
    MusicVisuals::sparks(e, nullptr, "SparksLeft", {-3.2f, 0.2f, 1.5f}, 31);
    MusicVisuals::sparks(e, nullptr, "SparksRight", {3.2f, 0.2f, 1.5f}, 32);
}

// A speaker either side of the title, beating with whatever the music object plays; the row
// that feeds them draws no bars of its own.
void buildSpeakers(core::Engine& e, core::GameObject& title, core::GameObject& music) {
    MusicVisuals::Row silent;
    silent.bars = 0;
    // The row is still needed with no bars, because pulse takes it as the source of the beat. It
    // sits on the title, like the speakers it drives.
    SpectrumsManager& beat = MusicVisuals::spectrumRow(e, title, "Beat", {0.5f, 0.22f}, {0, 0},
                                                       music.getComponent<audio::AudioSource>(), silent);
    const glm::vec4 rim{1.0f, 0.86f, 0.72f, 1.0f};
    // The two speakers mirror each other: same anchor, height and size, with 680 units to either
    // side of the anchor.
    core::GameObject& left = MusicVisuals::speaker(e, title, "SpeakerLeft", {0.5f, 0.22f}, {-680, 64}, 150, rim);
    core::GameObject& right = MusicVisuals::speaker(e, title, "SpeakerRight", {0.5f, 0.22f}, {680, 64}, 150, rim);
    MusicVisuals::pulse(beat.gameObject(), beat, {&left, &right});
}

core::GameObject& shell(core::Engine& e, const char* name, core::GameObject& canvas, bool shown) {
    // The panel is made and then switched on or off; the builders fill it later whichever state it
    // is in.
    core::GameObject& panel = UiKit::fill(e, name, canvas);
    panel.setActive(shown);
    return panel;
}

}  // namespace

void buildMenuScene(core::Engine& e, core::Scene& /*scene*/) {
    // Made before everything else, because the world and the panel builders below set references
    // on the script or bind buttons to its object.
    core::GameObject& guiObject = e.createObject("GUIManager");
    auto& gui = guiObject.addComponent<GUIManager>();
    guiObject.addComponent<SettingsApply>();
    buildWorld(e, gui);

    core::GameObject& canvasObject = e.createObject("MainCanvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    auto& canvas = canvasObject.addComponent<ui::Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    gui.MainCanvas = canvas;

    MenuPanels panels;
    panels.gui = &guiObject;
    panels.canvas = &canvasObject;
    panels.main = &shell(e, "MainPanel", canvasObject, true);
    panels.worlds = &shell(e, "EnvironmentPanel", canvasObject, false);
    panels.levels = {&shell(e, "LevelsSnow", canvasObject, false), &shell(e, "LevelsJungle", canvasObject, false),
                     &shell(e, "LevelsDesert", canvasObject, false)};
    panels.landing = &shell(e, "ReturnToLevels", canvasObject, false);
    // Over every panel, under the modal cards.
    core::GameObject& musicSpot = UiKit::element(e, "MusicButtonSpot", canvasObject, {1.0f, 0.0f},
                                                 {-MenuKit::kMargin, MenuKit::kMargin}, {84, 84});
    panels.moreGames = &shell(e, "MoreGamesPanel", canvasObject, false);
    panels.tutorial = &shell(e, "TutorialPanel", canvasObject, false);
    panels.privacy = &shell(e, "PrivacyPanel", canvasObject, false);
    // A root object instead of a shell, so it is not part of MainCanvas and hiding canvas panels
    // does not hide it. It gets its contents from buildGarageView while inactive.
    panels.garage = &e.createObject("vehicle");
    panels.garage->setActive(false);
    gui.vehicle = *panels.garage;
    // The script reaches these panels by position: 0 is the main panel, 1 the landing panel. Keep
    // the order when adding to the list.
    gui.guiPanels = {*panels.main, *panels.landing};

    auto& landing = panels.landing->addComponent<PlayedLevels>();
    // These indices rely on the order in which the shells were put into panels.levels above: snow,
    // jungle, desert. A change there must be repeated here.
    landing.snow = panels.levels[0];
    landing.jungle = panels.levels[1];
    landing.desert = panels.levels[2];
    landing.choice = panels.worlds;
    landing.openOnCreate = true;

    buildMainMenuPanel(e, panels, gui);
    buildWorldChoice(e, panels);
    buildLevelLists(e, panels, gui);
    buildMoreGames(e, panels);
    buildTutorial(e, panels, gui);
    buildPrivacyNotice(e, panels, gui);
    buildGarageView(e, panels, gui);
    // Runs after the main panel and garage are filled: it adds to the first and looks for
    // RewardButtonSpot inside the second, leaving out the reward button if that is not found.
    buildMenuServices(e, panels, gui);

    // Must come before panelButton, which looks up the manager to connect the button with the open
    // music panel. In the other order, on a first visit, the button would be made without that
    // connection.
    core::GameObject& music = MusicObject::ensure(e);
    MusicObject::panelButton(e, musicSpot);

    // Over everything, the music button too.
    core::GameObject& settings = shell(e, "SettingsPanel", canvasObject, false);
    SettingsPanel::build(e, settings);
    // The gear is found by name among what buildMainMenuPanel made, so a renamed button leaves the
    // settings without this way in, and no error is raised.
    if (core::GameObject* gear = panels.main->findChild("SettingsButton"))
        gear->getComponent<ui::Button>()->onClick.addBinding(settings, "SettingsPanel.Open");
    // The title must already be in place, and the music object too, since the speakers take their
    // beat from its AudioSource.
    if (core::GameObject* title = panels.main->findChild("Title")) buildSpeakers(e, *title, music);
}
