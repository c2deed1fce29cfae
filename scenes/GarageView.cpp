/*
 * Builds the garage screen: a stage with the cars on one turning spinner, and the fixed interface
 * around it. Each car is a drawn copy of the level's car and carries its own canvas as a child, so
 * activating another car changes the model, its figures and its price pill together. The stage
 * comes first and fills GUIManager's lists in car order; the fixed canvas then binds its buttons
 * to GUIManager methods by name. The fixed canvas sorts above the car cards, which lets its
 * loading cover hide them too.
 */
#include "scenes/GarageView.h"

#include "game/GUIManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Environment.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/vehicle/VehicleController.h"
#include "scenes/CarFactory.h"
#include "scenes/ChosenLevelLabel.h"
#include "scenes/GameplayHud.h"
#include "scenes/GarageMood.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/PlayedLevels.h"
#include "scenes/Turntable.h"
#include "scenes/UiKit.h"

#include <algorithm>
#include <array>
#include <string>

namespace {

using Icon = IconPainter::Icon;

struct Showroom {
    const char* name;
    const char* line;
};

// In CarFactory's order.
constexpr std::array<Showroom, kCarCount> kShowroom{{
    {"HATCH", "Light, nimble and forgiving"},
    {"MUSCLE", "Big engine, loose tail: born to slide"},
    {"RALLY WAGON", "Sure-footed on any surface"},
    {"PICKUP", "Heavy, torquey, hard to stop"},
    {"SPORTS", "The fastest thing on four wheels"},
    {"KART", "Tiny, twitchy and a riot"},
}};

// The drawn parts of the level's car, without its physics and scripts, standing on the stand.
core::GameObject& displayCar(core::Engine& e, int index, core::GameObject& spinner, vehicle::VehicleTuning& tuning) {
    // A throwaway parent: the whole car is built under it, the wanted parts are cloned out, and
    // destroying it removes the rest in one go.
    core::GameObject& workshop = e.createObject("Workshop");
    core::GameObject& built = buildCar(e, index, HudLinks{}, workshop);
    core::GameObject& shown = e.createObject(built.name(), &spinner);
    for (const auto& part : built.children()) {
        const std::string& n = part->name();
        // Searching backwards from position 0 can match just at the start, so this is a prefix
        // test: "WheelFL" passes, "SteeringWheel" does not.
        if (n == "Body" || n == "Lights" || n == "Shadow" || n.rfind("Wheel", 0) == 0) e.clone(*part, &shown);
    }
    // Copied out before the workshop is destroyed, since the controller goes with it. Without a
    // controller the caller's default values stay, and both the height below and the card's bars
    // use them.
    if (const auto* controller = built.getComponent<vehicle::VehicleController>()) tuning = controller->tuning;
    // Lifted by its own wheel radius, so cars with small and large wheels stand on the same level.
    shown.transform().setLocalPosition({0.0f, tuning.wheelRadius, 0.0f});
    e.destroy(workshop);
    return shown;
}

// One labelled bar on the plate. The bar is a child of the label, so y places both.
void statRow(core::Engine& e, core::GameObject& plate, const char* label, float value, float y, glm::vec4 colour) {
    core::GameObject& name = UiKit::element(e, std::string(label), plate, {0.0f, 0.0f}, {36, y}, {150, 34});
    UiKit::text(name, label, 22, glm::vec4(1.0f, 1.0f, 1.0f, 0.8f), ui::Text::Align::Left).wrap = false;
    core::GameObject& track = UiKit::element(e, "Bar", name, {0.0f, 0.5f}, {146, 0}, {370, 16});
    UiKit::image(track, glm::vec4(1.0f, 1.0f, 1.0f, 0.18f), 8).raycastTarget = false;
    // The fill is a share of the 370-wide track: 0.5 gives 185, and 1.2 is cut to the full 370.
    // The floor of 0.08 leaves about 30 units, so even a value of zero shows as a bar.
    core::GameObject& fill =
        UiKit::element(e, "Fill", track, {0.0f, 0.5f}, {0, 0}, {370.0f * std::clamp(value, 0.08f, 1.0f), 16});
    UiKit::image(fill, colour, 8).raycastTarget = false;
}

// Stretches over its parent, so the parent's size decides and not the one given at creation. The
// background is left able to take taps, which the buy button needs; callers using the pill as a
// plain sign switch that off.
core::GameObject& pill(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec4 colour, Icon icon,
                       const std::string& label, glm::vec4 ink) {
    core::GameObject& o = UiKit::element(e, name, parent, {0.0f, 0.0f}, {0, 0}, {528, 84});
    o.getComponent<ui::RectTransform>()->stretch();
    UiKit::image(o, colour, 42);
    core::GameObject& glyph = UiKit::element(e, "Icon", o, {0.0f, 0.5f}, {16, 0}, {56, 56});
    UiKit::image(glyph, ink, 0, IconPainter::get(icon)).raycastTarget = false;
    core::GameObject& text = UiKit::element(e, "Label", o, {0.5f, 0.5f}, {30, 0}, {430, 70});
    // The size is fitted to 420, a little inside the 430-wide box, because wrapping is off and the
    // labels run from a single word to the free car's long line.
    UiKit::text(text, label, UiKit::fitSize(label, 420.0f, 34.0f), ink).wrap = false;
    return o;
}

// The car's own canvas: shown and hidden with the car, so its pair is the one on screen.
void carCard(core::Engine& e, core::GameObject& car, int index, const vehicle::VehicleTuning& tuning, GUIManager& gui,
             core::GameObject& g) {
    core::GameObject& root = e.createObject("Card", &car);
    root.addComponent<ui::RectTransform>().stretch();
    auto& canvas = root.addComponent<ui::Canvas>();
    // Below the garage canvas, which has 2, so the loading cover lies over the buy pill as well.
    canvas.sortingOrder = 1;
    canvas.matchWidthOrHeight = 0.5f;

    // Anchors count down from the top, so {0, 1} is the bottom-left corner and the negative y
    // offset moves the plate up from it.
    core::GameObject& plate =
        UiKit::element(e, "Plate", root, {0.0f, 1.0f}, {MenuKit::kMargin, -MenuKit::kMargin}, {600, 420});
    UiKit::image(plate, MenuKit::kGlass, 40).raycastTarget = false;
    const Showroom& s = kShowroom.at(static_cast<std::size_t>(index));
    core::GameObject& name = UiKit::element(e, "Name", plate, {0.0f, 0.0f}, {36, 24}, {530, 70});
    UiKit::text(name, s.name, 58, MenuKit::kWhite, ui::Text::Align::Left).wrap = false;
    core::GameObject& line = UiKit::element(e, "Line", plate, {0.0f, 0.0f}, {36, 94}, {530, 40});
    UiKit::text(line, s.line, 26, glm::vec4(1.0f, 1.0f, 1.0f, 0.82f), ui::Text::Align::Left, UiKit::kRegular).wrap =
        false;

    // Force per unit of mass, so a heavy car needs more force for the same bar. A mass of zero
    // gives 0 instead of a division by zero.
    const float power = tuning.mass > 0.0f ? tuning.engineForce / tuning.mass : 0.0f;
    // Each divisor is the figure that fills its bar: a top speed of 210 draws 370 units and 105
    // draws 185. A car tuned beyond a divisor looks no better than one that just reaches it.
    statRow(e, plate, "SPEED", tuning.topSpeedKmh / 210.0f, 150, MenuKit::kBlue);
    statRow(e, plate, "POWER", power / 11.5f, 196, MenuKit::kOrange);
    statRow(e, plate, "GRIP", (tuning.frontGrip + tuning.rearGrip) / 3.4f, 242, MenuKit::kGreen);

    core::GameObject& slot = UiKit::element(e, "Slot", plate, {0.5f, 1.0f}, {0, -30}, {528, 84});
    // The first car has nothing to buy and returns before adding a pair, so unlockbtn runs one
    // behind Cars: the pair of car 1 is the first one added.
    if (index == 0) {
        pill(e, "Free", slot, MenuKit::kGreen, Icon::Check, "FREE  \u00b7  READY TO DRIVE", MenuKit::kWhite)
            .getComponent<ui::Image>()
            ->raycastTarget = false;
        return;
    }
    // The pair: child 0 buys, child 1 says it is owned.
    core::GameObject& pair = UiKit::fill(e, "Unlock" + std::to_string(index), slot);
    // The sale list leaves out the free car, hence the minus one: car 3 reads entry 2. A list too
    // short for the cars throws here.
    const GUIManager::CarForSale& sale = GUIManager::kCarsForSale.at(static_cast<std::size_t>(index - 1));
    core::GameObject& buy =
        pill(e, "Buy", pair, MenuKit::kGold, Icon::Coin, "BUY  " + std::to_string(sale.price), MenuKit::kInk);
    // The binding passes the car's index, not its place in the sale list.
    buy.addComponent<ui::Button>().onClick.addBinding(g, "GUIManager.unlockcar", index);
    core::GameObject& owned = pill(e, "Owned", pair, MenuKit::kGreen, Icon::Check, "OWNED", MenuKit::kWhite);
    owned.getComponent<ui::Image>()->raycastTarget = false;
    // Both pills fill the same slot, so one of them has to be inactive; a new card starts as for
    // sale.
    owned.setActive(false);
    gui.unlockbtn.emplace_back(pair);
}

void buildStage(core::Engine& e, core::GameObject& garage, GUIManager& gui, core::GameObject& g) {
    core::GameObject& stage = e.createObject("Stage", &garage);
    core::GameObject& floor = e.createObject("Floor", &stage);
    floor.transform().setLocalPosition({0.0f, -0.32f, 0.0f});
    auto floorPaint = render::Material::create({0.34f, 0.27f, 0.52f, 1.0f});
    floor.addComponent<render::MeshRenderer>(render::Mesh::plane(900.0f, 900.0f, 8), floorPaint);
    // The mood holds the same material the floor is drawn with, so recolouring it there changes
    // the floor.
    auto& mood = garage.addComponent<GarageMood>();
    mood.floor = floorPaint;
    // Looked up once, so the environment has to exist before the garage is built. If none is
    // found, the mood still tints the floor.
    mood.environment = e.findObjectOfType<render::Environment>(true);
    core::GameObject& ring = e.createObject("Ring", &stage);
    ring.transform().setLocalPosition({0.0f, -0.22f, 0.0f});
    auto glowing = render::Material::create(MenuKit::kPurple);
    glowing->unlit = true;
    // Its radius is 0.25 more than the stand's, so a rim shows around it; being unlit, the rim
    // keeps its colour whatever light the mood sets.
    ring.addComponent<render::MeshRenderer>(render::Mesh::cylinder(3.6f, 0.2f, 72), glowing);
    core::GameObject& stand = e.createObject("Platform", &stage);
    stand.transform().setLocalPosition({0.0f, -0.15f, 0.0f});
    stand.addComponent<render::MeshRenderer>(render::Mesh::cylinder(3.35f, 0.3f, 72),
                                             render::Material::create({0.86f, 0.84f, 0.96f, 1.0f}));

    core::GameObject& spinner = e.createObject("Spinner", &stage);
    auto& turn = spinner.addComponent<Turntable>();
    turn.degreesPerSecond = 12.0f;
    // The front quarter first, where a car looks its best.
    turn.angle = 205.0f;
    // Applied to the transform as well, so the cars already face this way before the turntable's
    // first update.
    spinner.transform().setLocalEulerAngles({0.0f, turn.angle, 0.0f});
    for (int i = 0; i < kCarCount; ++i) {
        // Declared inside the loop, so a car without a controller gets default figures and not
        // those of the car before it.
        vehicle::VehicleTuning tuning;
        core::GameObject& car = displayCar(e, i, spinner, tuning);
        carCard(e, car, i, tuning, gui, g);
        car.setActive(i == 0);
        gui.Cars.emplace_back(car);
    }
}

void buildGarageCanvas(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    core::GameObject& g = *panels.gui;
    core::GameObject& root = e.createObject("GarageCanvas", panels.garage);
    root.addComponent<ui::RectTransform>().stretch();
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.sortingOrder = 2;
    canvas.matchWidthOrHeight = 0.5f;
    const float m = MenuKit::kMargin;
    // A soft shadow behind the heading keeps it readable over the palest of skies.
    core::GameObject& shade = UiKit::element(e, "Shade", root, {0.0f, 0.0f}, {-560, -300}, {1800, 600});
    UiKit::image(shade, glm::vec4(0.05f, 0.05f, 0.2f, 0.45f), 0, MenuArt::glow()).raycastTarget = false;

    ui::Button& back =
        MenuKit::roundButton(e, "BackButton", root, {0.0f, 0.0f}, {m, m}, 110, MenuKit::kGlass, Icon::ArrowLeft, "");
    // Bindings name their method as text, so a method renamed in GUIManager has to be renamed here
    // too.
    back.onClick.addBinding(g, "GUIManager.backbutton");
    auto& levels = back.gameObject().addComponent<PlayedLevels>();
    levels.snow = panels.levels[0];
    levels.jungle = panels.levels[1];
    levels.desert = panels.levels[2];
    levels.choice = panels.worlds;
    back.onClick.addBinding(back.gameObject(), "PlayedLevels.Open");
    // The first list is hidden by the press and the second shown: here the garage goes, while
    // START further down brings up the cover.
    MenuKit::switches(back, {panels.garage}, {});

    core::GameObject& heading = UiKit::element(e, "Heading", root, {0.0f, 0.0f}, {m + 136.0f, m - 6.0f}, {560, 80});
    UiKit::text(heading, "GARAGE", 66, MenuKit::kWhite, ui::Text::Align::Left).wrap = false;
    core::GameObject& chosen = UiKit::element(e, "Chosen", heading, {0.0f, 1.0f}, {2, 40}, {560, 40});
    ui::Text& chosenText = UiKit::text(chosen, "", 28, glm::vec4(1.0f, 0.9f, 0.78f, 1.0f), ui::Text::Align::Left);
    chosenText.wrap = false;
    heading.addComponent<ChosenLevelLabel>().label = chosenText;

    // Left of the music button, which sits in the top-right corner of the menu's canvas.
    gui.scoreText1 = MenuKit::coinBadge(e, "CoinBadge", root, {1.0f, 0.0f}, {-m - 100.0f, m});
    // An empty element that keeps a place for a button, 100 lower than the coin badge; nothing is
    // drawn in it here.
    UiKit::element(e, "RewardButtonSpot", root, {1.0f, 0.0f}, {-m - 100.0f, m + 100.0f}, {290, 84});

    ui::Button& previous = MenuKit::roundButton(e, "PreviousButton", root, {0.0f, 0.5f}, {m, -60}, 124, MenuKit::kGlass,
                                                Icon::ArrowLeft, "");
    previous.onClick.addBinding(g, "GUIManager.ShowPrevious");
    ui::Button& next = MenuKit::roundButton(e, "NextButton", root, {1.0f, 0.5f}, {-m, -60}, 124, MenuKit::kGlass,
                                            Icon::ArrowRight, "");
    next.onClick.addBinding(g, "GUIManager.ShowNext");

    // The level loads three seconds after START; the cover says so and keeps other taps off.
    core::GameObject& cover = UiKit::fill(e, "LoadingCover", root);
    // Left a raycast target, unlike the spinner above it, because this image is what catches the
    // taps.
    UiKit::image(cover, glm::vec4(0.03f, 0.04f, 0.14f, 0.72f));
    core::GameObject& spinner = UiKit::element(e, "Spinner", cover, {0.5f, 0.5f}, {0, -60}, {150, 150});
    UiKit::image(spinner, MenuKit::kWhite, 0, IconPainter::get(Icon::Loading)).raycastTarget = false;
    // One looping turn per second. The last key, -360, looks the same as the first, 0, so the loop
    // has no visible jump.
    spinner.addComponent<ui::Animator>().addClip(
        {"Spin", 1.0f, true, {}, {{"", ui::Animator::Property::RotationZ, {{0.0f, 0.0f}, {1.0f, -360.0f}}}}});
    core::GameObject& loading = UiKit::element(e, "Label", cover, {0.5f, 0.5f}, {0, 80}, {900, 80});
    UiKit::text(loading, "Loading...", 60, MenuKit::kWhite).wrap = false;
    core::GameObject& what = UiKit::element(e, "Level", cover, {0.5f, 0.5f}, {0, 150}, {900, 50});
    ui::Text& whatText = UiKit::text(what, "", 32, glm::vec4(1.0f, 0.9f, 0.78f, 1.0f));
    whatText.wrap = false;
    cover.addComponent<ChosenLevelLabel>().label = whatText;
    cover.setActive(false);

    ui::Button& start = MenuKit::wideButton(e, "StartButton", root, {1.0f, 1.0f}, {-m, -m}, {360, 140}, MenuKit::kGreen,
                                            Icon::Play, "START");
    start.onClick.addBinding(g, "GUIManager.playbutton");
    MenuKit::switches(start, {}, {&cover});
    // Drawn last, over the buttons.
    cover.setSiblingIndex(root.childCount() - 1);
}

}  // namespace

// Both panels.garage and panels.gui are dereferenced and must be set. Call it once per GUIManager,
// since each call appends to its car and unlock lists.
void buildGarageView(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    buildStage(e, *panels.garage, gui, *panels.gui);
    buildGarageCanvas(e, panels, gui);
}
