/*
 * Assembles the splash scene in a single call: a camera, one canvas holding what is drawn, and
 * then the objects that act by themselves, such as the loader, the ad services and the chime.
 * Small helpers hang the road, logo and loading bar on the canvas, and splashClip animates those
 * children by name from one Animator. The dashes have their own looping Animator, so they run
 * independently of the one-shot splash. kStartupSeconds ties the bar and the loader together, so
 * the bar is full when the menu is due.
 */
#include "scenes/StartupScene.h"

#include "game/PlayerSettings.h"
#include "game/SceneLoader.h"
#include "services/adInitialize.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/render/Camera.h"
#include "platform/sdk/ServiceSettings.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/ChimeClip.h"
#include "scenes/IconPainter.h"
#include "scenes/MenuKit.h"
#include "scenes/MusicObject.h"
#include "scenes/ShrinkToFit.h"
#include "scenes/UiKit.h"
#include "services/AdsManager.h"
#include "services/VideoAds.h"
#include "visual/SoundPlayTime.h"

#include <string>
#include <vector>

namespace {

using Property = ui::Animator::Property;

constexpr float kDash = 90.0f;
constexpr float kDashGap = 90.0f;
// At 180 units per dash and gap, 24 of them cover 4320 units, a little more than the 4200 wide
// road. Even at the end of a loop, when the row has moved 180 left, the last dash stands at 2040 -
// 180 = 1860, well past the 960 that is half the reference width.
constexpr int kDashes = 24;

void buildRoad(core::Engine& e, core::GameObject& canvas) {
    core::GameObject& road = UiKit::element(e, "Road", canvas, {0.5f, 1.0f}, {0, -96}, {4200, 150});
    UiKit::image(road, glm::vec4(0.17f, 0.14f, 0.3f, 1.0f)).raycastTarget = false;
    for (float edge : {8.0f, 130.0f}) {
        core::GameObject& line = UiKit::element(e, "Edge", road, {0.5f, 0.0f}, {0, edge}, {4200, 10});
        UiKit::image(line, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f)).raycastTarget = false;
    }
    // The dashes slide left one period per loop, so the road seems to run under the car.
    core::GameObject& dashes = UiKit::element(e, "Dashes", road, {0.5f, 0.5f}, {0, 0}, {4200, 14});
    for (int i = 0; i < kDashes; ++i) {
        const float x = -2100.0f + static_cast<float>(i) * (kDash + kDashGap);
        core::GameObject& dash = UiKit::element(e, "Dash", dashes, {0.5f, 0.5f}, {x, 0}, {kDash, 12});
        UiKit::image(dash, glm::vec4(1.0f, 0.86f, 0.45f, 1.0f), 6).raycastTarget = false;
    }
    // The empty path aims the track at the Dashes object itself. The travel has to equal the dash
    // pitch exactly, 90 + 90 = 180, so that the jump back to 0 lands each dash where its neighbour
    // was and goes unseen.
    dashes.addComponent<ui::Animator>().addClip(
        {"Run", 0.3f, true, {}, {{"", Property::PositionX, {{0.0f, 0.0f}, {0.3f, -(kDash + kDashGap)}}}}});
}

void buildLogo(core::Engine& e, core::GameObject& canvas) {
    core::GameObject& logo = UiKit::element(e, "Logo", canvas, {0.5f, 0.36f}, {0, 0}, {1200, 320});
    // With a centre pivot the middle of the block sits 0.36 of the way down the canvas.
    logo.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    logo.addComponent<ShrinkToFit>().margin = {40.0f, 40.0f};
    // splashClip repeats this shadow's 12 unit drop and its 0.4 alpha in its keys, so a change
    // here has to be made there too.
    core::GameObject& shadow = UiKit::element(e, "Shadow", logo, {0.5f, 0.0f}, {9, 12}, {1200, 200});
    UiKit::text(shadow, "KESTROVA", 176, glm::vec4(0.08f, 0.05f, 0.25f, 0.4f)).wrap = false;
    core::GameObject& name = UiKit::element(e, "Name", logo, {0.5f, 0.0f}, {0, 0}, {1200, 200});
    UiKit::text(name, "KESTROVA", 176, MenuKit::kWhite).wrap = false;
    core::GameObject& tagline = UiKit::element(e, "Tagline", logo, {0.5f, 0.0f}, {0, 214}, {1000, 60});
    UiKit::text(tagline, "DRIFT  \u00b7  SCORE  \u00b7  GROOVE", 42, glm::vec4(1.0f, 0.9f, 0.78f, 1.0f)).wrap = false;
}

void buildLoadingBar(core::Engine& e, core::GameObject& canvas) {
    core::GameObject& bar = UiKit::element(e, "LoadingBar", canvas, {0.5f, 0.62f}, {0, 0}, {620, 18});
    bar.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    UiKit::image(bar, glm::vec4(1.0f, 1.0f, 1.0f, 0.25f), 9).raycastTarget = false;
    core::GameObject& fill = UiKit::fill(e, "Fill", bar);
    // Pivoting on the left edge makes the animated ScaleX grow the fill to the right: at 0.5 it
    // covers the left 310 of the bar's 620 units.
    fill.getComponent<ui::RectTransform>()->pivot = {0.0f, 0.5f};
    UiKit::image(fill, MenuKit::kGold, 9).raycastTarget = false;
    core::GameObject& label = UiKit::element(e, "Label", bar, {0.5f, 1.0f}, {0, 60}, {800, 44});
    UiKit::text(label, "Warming up the tyres...", 30, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), ui::Text::Align::Center,
                UiKit::kRegular)
        .wrap = false;
}

// The splash, once: the name drops in, the car slides in from the left and kicks its tail
// out as it stops, the bar fills until the menu takes over. (Scaling would not reach the
// letters: text sizes come from the canvas, so the name moves instead.)
ui::Animator::Clip splashClip() {
    const float t = kStartupSeconds;
    // Paths are relative to the canvas that carries the Animator, so renaming or reparenting one
    // of these objects would cut it off from its track. The position tracks end on the values the
    // objects were built with (Name 0, Shadow 12, Car 0), which leaves the layout as built once
    // the clip is over.
    std::vector<ui::Animator::Track> tracks{
        {"Logo/Name", Property::PositionY, {{0.0f, -70.0f}, {0.4f, 8.0f}, {0.55f, 0.0f}}},
        {"Logo/Shadow", Property::PositionY, {{0.0f, -58.0f}, {0.4f, 20.0f}, {0.55f, 12.0f}}},
        {"Logo/Name", Property::Alpha, {{0.0f, 0.0f}, {0.35f, 1.0f}}},
        {"Logo/Shadow", Property::Alpha, {{0.0f, 0.0f}, {0.35f, 0.4f}}},
        {"Logo/Tagline", Property::Alpha, {{0.0f, 0.0f}, {0.45f, 0.0f}, {0.8f, 1.0f}}},
        {"Car", Property::PositionX, {{0.0f, -1300.0f}, {0.9f, 40.0f}, {1.2f, 0.0f}}},
        {"Car", Property::RotationZ, {{0.0f, 0.0f}, {0.7f, 0.0f}, {0.95f, 9.0f}, {1.3f, 0.0f}}},
        {"LoadingBar/Fill", Property::ScaleX, {{0.0f, 0.0f}, {t, 1.0f}}},
    };
    return {"Splash", t, false, {}, std::move(tracks)};
}

}  // namespace

void buildStartupScene(core::Engine& e, core::Scene& /*scene*/) {
    core::GameObject& camera = e.createObject("Main Camera");
    auto& cam = camera.addComponent<render::Camera>();
    cam.clear = render::Camera::Clear::SolidColor;
    cam.backgroundColor = glm::vec4(MenuKit::kDuskTop, 1.0f);

    core::GameObject& canvasObject = e.createObject("Canvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    auto& canvas = canvasObject.addComponent<ui::Canvas>();
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    core::GameObject& backdrop = UiKit::fill(e, "Backdrop", canvasObject);
    MenuKit::backdrop(e, backdrop, backdrop, MenuKit::kDuskTop, MenuKit::kDuskBottom, {0.62f, 0.42f, 0.74f},
                      {0.42f, 0.28f, 0.62f}, {0.24f, 0.17f, 0.42f}, false);
    buildRoad(e, canvasObject);
    core::GameObject& car = UiKit::element(e, "Car", canvasObject, {0.5f, 1.0f}, {0, -150}, {230, 230});
    // The pivot at the bottom centre rests the car's lower edge 150 units above the canvas bottom,
    // and the 9 degree tail kick turns about that edge instead of the car's middle.
    car.getComponent<ui::RectTransform>()->pivot = {0.5f, 1.0f};
    UiKit::image(car, MenuKit::kCoral, 0, IconPainter::get(IconPainter::Icon::Car)).raycastTarget = false;
    buildLogo(e, canvasObject);
    buildLoadingBar(e, canvasObject);
    canvasObject.addComponent<ui::Animator>().addClip(splashClip());

    core::GameObject& loader = e.createObject("Loader");
    auto& scenes = loader.addComponent<SceneLoader>();
    scenes.sceneName = "Menu";
    scenes.sleepTime = kStartupSeconds;
    // The two ad-network objects stay for the whole run once the services have started.
    e.createObject("AdsManager").addComponent<AdsManager>();
    e.createObject("VideoAds").addComponent<VideoAds>();
    const sdk::ServiceSettings& ids = sdk::ServiceSettings::of(e);
    // The ids are filled in after the component has been added, so nothing adInitialize does while
    // being added can count on them.
    auto& services = e.createObject("Services").addComponent<adInitialize>();
    services.rewardedVideoUnit = ids.rewardedVideoUnit();
    services.NativeAdvance = ids.nativeAdUnit();
    services.adsAppId = ids.adsAppId();
    services.videoAdsGameId = ids.videoAdsGameId();
    services.pushAppId = ids.pushAppId();

    // The chime as the name lands.
    core::GameObject& chime = e.createObject("Chime");
    // The effects volume covers the chime too: a player who turned effects off hears none.
    chime.addComponent<audio::AudioSource>().setVolume(PlayerSettings::of(e).effectsVolume());
    auto& sound = chime.addComponent<SoundPlayTime>();
    sound.sound01 = ChimeClip::get();
    // The same 0.35 at which the name's alpha key reaches 1, just before its drop overshoots at
    // 0.4; retime them together.
    sound.waitTime = 0.35f;

    MusicObject::ensure(e);
}
