/*
 * Builds the whole driving interface under one full-screen object and returns links to the parts
 * that other code has to reach. Small helpers make the repeated cards and bind buttons to named
 * operations, and the main function places everything region by region. Creation order matters
 * twice: later siblings draw over earlier ones, and scripts can be given only widgets that already
 * exist. Parts that depend on the level or the control mode start hidden, and other scripts show
 * them.
 */
#include "scenes/GameplayHud.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "scenes/AutoHide.h"
#include "scenes/ControlModeSwitch.h"
#include "scenes/IconPainter.h"
#include "scenes/OnScreenControls.h"
#include "scenes/ShownCarAction.h"
#include "scenes/SpeedReadout.h"
#include "scenes/StackLayout.h"
#include "scenes/UiKit.h"
#include "scenes/WallFlash.h"

namespace {

using Icon = IconPainter::Icon;

// Red, green, blue and opacity. The card and glass colours differ only in opacity, 0.62 against
// 0.5, so the large touch controls hide less of the road.
constexpr glm::vec4 kCard{0.07f, 0.09f, 0.18f, 0.62f};
constexpr glm::vec4 kGlass{0.07f, 0.09f, 0.18f, 0.5f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr glm::vec4 kDrift{1.0f, 0.58f, 0.2f, 1.0f};
constexpr glm::vec4 kFlag{1.0f, 0.8f, 0.18f, 1.0f};
constexpr glm::vec4 kCheckpoint{0.32f, 0.72f, 1.0f, 1.0f};
constexpr glm::vec4 kHealth{0.36f, 0.88f, 0.42f, 1.0f};
constexpr glm::vec4 kHeart{1.0f, 0.36f, 0.42f, 1.0f};
constexpr glm::vec4 kWeather{0.25f, 0.6f, 1.0f, 0.92f};
constexpr glm::vec4 kControl{0.58f, 0.44f, 0.96f, 0.92f};
constexpr glm::vec4 kGas{0.22f, 0.78f, 0.42f, 0.92f};
constexpr glm::vec4 kBrake{0.95f, 0.32f, 0.34f, 0.92f};
constexpr glm::vec4 kHandbrake{1.0f, 0.66f, 0.18f, 0.94f};
constexpr glm::vec4 kWallRed{0.95f, 0.08f, 0.06f, 1.0f};

constexpr float kMargin = 28.0f;
constexpr float kMinimapSide = 280.0f;
// The button row further down steps by 98, this side plus a gap of 14. Those offsets are written
// out as 98 and 196, so change them along with this value.
constexpr float kSmallButton = 84.0f;

// A read-out card: an icon badge and a text, in a hidden container the car script shows.
ui::Text& readout(core::Engine& e, core::GameObject& column, const char* container, const char* textName, Icon icon,
                  glm::vec4 accent) {
    // Every read-out is placed at the same spot, because the column's StackLayout spaces them out.
    // The corner radius of 36 is half the height, which rounds the ends fully; the badge does the
    // same with 28 of 56.
    core::GameObject& box = UiKit::element(e, container, column, {0, 0}, {0, 0}, {520, 72});
    UiKit::image(box, kCard, 36);
    box.setActive(false);
    core::GameObject& badge = UiKit::element(e, "Badge", box, {0, 0.5f}, {8, 0}, {56, 56});
    UiKit::image(badge, accent, 28);
    core::GameObject& glyph = UiKit::element(e, "Icon", badge, {0.5f, 0.5f}, {0, 0}, {36, 36});
    UiKit::image(glyph, kWhite, 0, IconPainter::get(icon));
    // The text starts at 78: 8 of padding, the 56 badge and a gap of 14.
    core::GameObject& label = UiKit::element(e, textName, box, {0, 0.5f}, {78, 0}, {430, 60});
    ui::Text& text = UiKit::text(label, "", 28, kWhite, ui::Text::Align::Left);
    text.wrap = false;
    return text;
}

// A target card: the target number first (the car script writes it), its caption under it.
core::GameObject& target(core::Engine& e, core::GameObject& row, const char* name, const char* caption,
                         glm::vec4 accent) {
    core::GameObject& card = UiKit::element(e, name, row, {0.5f, 0.5f}, {0, 0}, {250, 150});
    UiKit::image(card, glm::vec4(0.07f, 0.09f, 0.18f, 0.72f), 32);
    // Hidden until its objective applies. The returned card is the object to activate, not the
    // number inside it.
    card.setActive(false);
    card.addComponent<AutoHide>().seconds = 4.0;
    core::GameObject& number = UiKit::element(e, "Target", card, {0.5f, 1.0f}, {0, -12}, {236, 80});
    UiKit::text(number, "0", 60, kWhite).wrap = false;
    core::GameObject& label = UiKit::element(e, "Caption", card, {0.5f, 0.0f}, {0, 16}, {236, 36});
    UiKit::text(label, caption, 24, accent).wrap = false;
    return card;
}

// The operation is given as a string, so the compiler does not check its spelling. Renaming a
// method on the game manager means changing the matching string here too.
ui::Button& bound(ui::Button& button, core::GameObject& gameManager, const char* operation) {
    button.onClick.addBinding(gameManager, operation);
    return button;
}

}  // namespace

// Takes no car, so anything car-specific is either linked through the returned struct or reached
// by a script at run time. The struct is filled in as the parts are made, and is complete only at
// the return.
HudLinks buildGameplayHud(core::Engine& e, core::GameObject& canvas, core::GameObject& gm) {
    HudLinks links;
    core::GameObject& play = UiKit::fill(e, "game_play", canvas);
    links.gamePlay = play;

    // First, so it lies behind everything else.
    core::GameObject& flashObject = UiKit::fill(e, "WallFlash", play);
    ui::Image& glow = UiKit::image(flashObject, kWallRed, 0, WallFlash::vignette());
    // The glow covers the full screen, so it must not take touches.
    glow.raycastTarget = false;
    // The wall colour has an opacity of 1, so without this the screen would start out red.
    glow.color.a = 0.0f;
    auto& flash = flashObject.addComponent<WallFlash>();
    flash.glow = glow;
    links.wallFlash = glow;

    // Top-left: pause, and the objective read-outs under it.
    ui::Button& pause = UiKit::button(e, "PauseButton", play, {0, 0}, {kMargin, kMargin}, {104, 104}, kCard,
                                      IconPainter::get(Icon::Pause), "");
    bound(pause, gm, "GameManager.lvl__pause");
    links.pauseButton = pause.gameObject();
    // Beside it, the way back to the road for a car that is stuck or lost.
    ui::Button& reset = UiKit::button(e, "ResetButton", play, {0, 0}, {kMargin + 104.0f + 16.0f, kMargin}, {104, 104},
                                      kCard, IconPainter::get(Icon::Restart), "ROAD", 20);
    // The car to act on is not known here, so the button does not bind to one. It calls Run on its
    // own ShownCarAction, which holds the name of the car operation.
    auto& toRoad = reset.gameObject().addComponent<ShownCarAction>();
    toRoad.operation = "CarRespawn.ResetToRoad";
    reset.onClick.addBinding(reset.gameObject(), "ShownCarAction.Run");
    links.resetButton = reset;

    // 156 is the margin of 28, the pause button's 104 and a gap of 24.
    core::GameObject& column = UiKit::element(e, "Objectives", play, {0, 0}, {kMargin, 156}, {470, 300});
    // Three cards of 72 with two gaps of 12 need 240 of the column's 300 in height.
    column.addComponent<StackLayout>().spacing = 12.0f;
    links.driftText = readout(e, column, "DriftStat", "driftText", Icon::Tyre, kDrift);
    links.flagText = readout(e, column, "FlagStat", "flagText", Icon::Flag, kFlag);
    links.checkpointText = readout(e, column, "CheckpointStat", "checkpointtext", Icon::Pin, kCheckpoint);

    // Top-centre: health.
    core::GameObject& bar = UiKit::element(e, "health", play, {0.5f, 0.0f}, {20, 40}, {380, 44});
    UiKit::image(bar, kCard, 22).raycastTarget = false;
    // An inset of 6 on each side leaves 32 of the bar's 44 in height, so the fill's radius of 16
    // gives it round ends like the bar's own.
    core::GameObject& fillArea = UiKit::fill(e, "Fill Area", bar, 6.0f);
    core::GameObject& fill = UiKit::fill(e, "Fill", fillArea);
    UiKit::image(fill, kHealth, 16).raycastTarget = false;
    auto& slider = bar.addComponent<ui::Slider>();
    // Health runs from 0 to 100 and starts full. It is set without notifying, so building the
    // interface does not count as a change of health, and the player cannot drag it.
    slider.minValue = 0.0f;
    slider.maxValue = 100.0f;
    slider.setValueWithoutNotify(100.0f);
    slider.interactable = false;
    // A read-out, not a control: drawn at full colour.
    slider.colors.disabled = kWhite;
    slider.fillRect = *fill.getComponent<ui::RectTransform>();
    links.health = slider;
    // The flash had to be created first to lie at the back, before this slider existed, so its
    // health link is completed here.
    flash.health = slider;
    core::GameObject& heart = UiKit::element(e, "Heart", bar, {0.0f, 0.5f}, {-40, 0}, {70, 70});
    UiKit::image(heart, kHeart, 0, IconPainter::get(Icon::Heart)).raycastTarget = false;

    // Middle: the drift streak, and the objective targets shown at the start.
    // One line, "DRIFT! 245", so it stays clear of the targets above and the car below.
    core::GameObject& streak = UiKit::element(e, "driftCount", play, {0.5f, 0.39f}, {0, 0}, {390, 96});
    UiKit::image(streak, glm::vec4(0.07f, 0.09f, 0.18f, 0.6f), 48).raycastTarget = false;
    // With the pivot in the middle, the anchor at 39% of the height marks the card's centre rather
    // than an edge.
    streak.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    streak.setActive(false);
    core::GameObject& points = UiKit::element(e, "Points", streak, {1.0f, 0.5f}, {-26, 0}, {200, 90});
    UiKit::text(points, "0", 66, glm::vec4(1.0f, 0.92f, 0.42f, 1.0f), ui::Text::Align::Right).wrap = false;
    core::GameObject& streakCaption = UiKit::element(e, "Caption", streak, {0.0f, 0.5f}, {28, 2}, {150, 50});
    UiKit::text(streakCaption, "DRIFT!", 34, kDrift, ui::Text::Align::Left).wrap = false;
    links.driftCount = streak;

    core::GameObject& targets = UiKit::element(e, "Targets", play, {0.5f, 0.258f}, {0, 0}, {800, 150});
    targets.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    // The three cards of 250 with two gaps of 24 take 798 of the row's 800, so a wider card, a
    // wider gap or a fourth card would not fit.
    auto& across = targets.addComponent<StackLayout>();
    across.direction = StackLayout::Direction::AcrossCentred;
    across.spacing = 24.0f;
    links.driftObjective = target(e, targets, "Drift_objective", "DRIFT TARGET", kDrift);
    links.flagObjective = target(e, targets, "flag_objective", "FLAGS", kFlag);
    links.checkObjective = target(e, targets, "Check_objective", "CHECKPOINTS", kCheckpoint);

    // Top-right: the minimap, and a row of small buttons under it.
    core::GameObject& map =
        UiKit::element(e, "Minimap", play, {1, 0}, {-kMargin, kMargin}, {kMinimapSide, kMinimapSide});
    links.minimap = *map.getComponent<ui::RectTransform>();
    // The frame reaches 14 beyond the map on every side, hence the negative inset below. The
    // painter takes its sizes as shares of the outer side: 280 + 2 * 14 = 308, so the opening is
    // 280 / 308, about 0.91.
    const float rim = 14.0f;
    core::GameObject& ring = UiKit::fill(e, "Frame", map, -rim);
    const float across_ = kMinimapSide + 2.0f * rim;
    UiKit::image(ring, glm::vec4(1.0f, 1.0f, 1.0f, 0.96f), 0,
                 IconPainter::frame(kMinimapSide / across_, 36.0f / across_, 44.0f / across_))
        .raycastTarget = false;

    // 28 + 280 + 20 = 328, which leaves 6 between the map's frame and the buttons.
    const float row = kMargin + kMinimapSide + 20.0f;
    // An empty element that keeps the first place of the row free. The buttons after it start one
    // step of 98 further left.
    UiKit::element(e, "MusicButtonSpot", play, {1, 0}, {-kMargin, row}, {kSmallButton, kSmallButton});
    ui::Button& control = UiKit::button(e, "ControlButton", play, {1, 0}, {-kMargin - 98.0f, row},
                                        {kSmallButton, kSmallButton}, kControl, IconPainter::get(Icon::Steering), "");
    bound(control, gm, "GameManager.ControlChange");
    core::GameObject& modeLabel = UiKit::element(e, "Mode", control.gameObject(), {0.5f, 1.0f}, {0, 36}, {176, 30});
    UiKit::image(modeLabel, kCard, 15).raycastTarget = false;
    ui::Text& modeText = UiKit::text(modeLabel, "", 17, kWhite);
    modeText.wrap = false;
    ui::Button& off = UiKit::button(e, "WeatherOff", play, {1, 0}, {-kMargin - 196.0f, row},
                                    {kSmallButton, kSmallButton}, kWeather, IconPainter::get(Icon::WeatherOff), "");
    bound(off, gm, "GameManager.weatheroff");
    ui::Button& on = UiKit::button(e, "WeatherOn", play, {1, 0}, {-kMargin - 196.0f, row}, {kSmallButton, kSmallButton},
                                   kWeather, IconPainter::get(Icon::Weather), "");
    bound(on, gm, "GameManager.weatheron");
    // Both weather buttons sit at the same spot, so only one may show at a time. The one that
    // turns the weather off shows first.
    on.gameObject().setActive(false);
    links.weatherOff = off.gameObject();
    links.weatherOn = on.gameObject();

    // The on-screen controls, in a container of their own that shows them while the player
    // drives by touch. Bottom-left: arrows or the steering wheel, whichever the mode uses.
    core::GameObject& touch = UiKit::fill(e, "TouchControls", play);
    core::GameObject& arrows = UiKit::element(e, "Arrows", touch, {0, 1}, {36, -36}, {404, 184});
    // Two buttons of 184 at opposite ends of the 404 wide group leave a gap of 36 between them.
    links.leftButton = UiKit::button(e, "leftButton", arrows, {0, 1}, {0, 0}, {184, 184}, kGlass,
                                     IconPainter::get(Icon::ArrowLeft), "");
    links.rightButton = UiKit::button(e, "rightButton", arrows, {1, 1}, {0, 0}, {184, 184}, kGlass,
                                      IconPainter::get(Icon::ArrowRight), "");

    core::GameObject& wheelObject = UiKit::element(e, "steeringWheel", touch, {0, 1}, {36, -36}, {470, 184});
    UiKit::image(wheelObject, kGlass, 92);
    core::GameObject& handle = e.createObject("Handle", &wheelObject);
    auto& handleRect = handle.addComponent<ui::RectTransform>();
    handleRect.anchorMin = handleRect.anchorMax = {0.5f, 0.5f};
    handleRect.sizeDelta = {170, 170};
    ui::Image& knob = UiKit::image(handle, kWeather, 85);
    core::GameObject& wheelIcon = UiKit::element(e, "Icon", handle, {0.5f, 0.5f}, {0, 0}, {128, 128});
    UiKit::image(wheelIcon, kWhite, 0, IconPainter::get(Icon::Steering));
    auto& wheel = wheelObject.addComponent<ui::Slider>();
    // Steering runs from -1 at one end to 1 at the other, with 0 for straight ahead. The start
    // value is set without notifying, so no steering input is sent while building.
    wheel.minValue = -1.0f;
    wheel.maxValue = 1.0f;
    wheel.setValueWithoutNotify(0.0f);
    wheel.handleRect = handleRect;
    wheel.targetGraphic = knob;
    links.steeringWheel = wheel;
    // The wheel shares its corner with the arrows, so it starts hidden to keep the two from
    // overlapping.
    wheelObject.setActive(false);

    // Sits on the play object rather than the touch container, since the label it writes belongs
    // to the control button, which is there without the touch controls too.
    play.addComponent<ControlModeSwitch>().label = modeText;

    // Bottom-right: the pedals.
    core::GameObject& pedals = UiKit::element(e, "Pedals", touch, {1, 1}, {-36, -36}, {404, 344});
    links.gasButton = UiKit::button(e, "gasButton", pedals, {1, 1}, {0, 0}, {190, 250}, kGas, nullptr, "GAS", 44);
    links.brakeButton =
        UiKit::button(e, "brakeButton", pedals, {0, 1}, {0, 0}, {190, 170}, kBrake, nullptr, "BRAKE", 36);
    // The offset of 194 is the brake's height of 170 plus a gap of 24, so a taller brake pedal
    // needs a larger offset here.
    links.handbrakeButton =
        UiKit::button(e, "handbrakeButton", pedals, {0, 1}, {0, -194}, {190, 96}, kHandbrake, nullptr, "HANDBRAKE", 25);
    // Added last, once the wheel, arrows and pedals exist to be handed over. It gets the whole
    // groups, so a button added inside one is shown and hidden along with it.
    auto& controls = touch.addComponent<OnScreenControls>();
    controls.steeringWheel = wheelObject;
    controls.arrows = arrows;
    controls.pedals = pedals;

    // Above the pedals: the speed.
    core::GameObject& gauge = UiKit::element(e, "Speed", play, {1, 1}, {-36, -36 - 344 - 24}, {250, 112});
    // The gauge's vertical offset is -404: the margin of 36, the pedals' 344 and a gap of 24. It
    // has to follow any change to the pedals' height.
    UiKit::image(gauge, kCard, 30).raycastTarget = false;
    core::GameObject& number = UiKit::element(e, "Value", gauge, {0.0f, 0.5f}, {12, 0}, {136, 96});
    ui::Text& speed = UiKit::text(number, "0", 68, kWhite, ui::Text::Align::Right);
    speed.wrap = false;
    core::GameObject& unit = UiKit::element(e, "Unit", gauge, {1.0f, 0.5f}, {-18, 12}, {78, 40});
    UiKit::text(unit, "km/h", 26, glm::vec4(1.0f, 1.0f, 1.0f, 0.7f), ui::Text::Align::Left, UiKit::kRegular).wrap =
        false;
    // The script and the returned link share one text, so the number has a single place on screen.
    gauge.addComponent<SpeedReadout>().value = speed;
    links.speed = speed;
    return links;
}
