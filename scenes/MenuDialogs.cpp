/*
 * Fills three menu dialogs, the privacy notice, the tutorial and the more-games card, inside
 * panels the caller has already made. Each builder puts a modal card in its panel, adds the
 * contents and binds buttons to GUIManager methods by name. The tutorial has no logic of its own:
 * one animation clip moves the car, hand, captions and progress bar, and finds them by their path
 * of object names. Renaming an object therefore means changing its track too.
 */
#include "scenes/MenuDialogs.h"

#include "game/GUIManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuArt.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/UiKit.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using Icon = IconPainter::Icon;
using Property = ui::Animator::Property;

constexpr const char* kPolicyLink = "https://quillmoorgames.com/privacy";

core::GameObject& cardTitle(core::Engine& e, core::GameObject& card, const std::string& text, float y) {
    core::GameObject& title = UiKit::element(e, "Title", card, {0.5f, 0.0f}, {0, y}, {900, 80});
    UiKit::text(title, text, 58, MenuKit::kInk).wrap = false;
    return title;
}

// Where the car is after `s` of the centre line, and which way it points (degrees,
// counter-clockwise on screen from straight up): along the bottom straight to the right,
// round the right bend, back along the top and round the left bend.
struct Pose {
    // Offset from the middle of the track picture, y down.
    glm::vec2 at;
    float heading;
};

// Expects s from 0 up to one lap, in pixels. The branches follow the lap in order, so each
// subtracts the lengths already driven. With a straight of 300 and a bend of about 330, s = 150
// gives (0,105), the middle of the bottom straight, with heading -90, pointing right.
Pose poseAt(float s) {
    const float l = MenuArt::kTrackStraight;
    const float r = MenuArt::kTrackRadius;
    const float straight = 2.0f * l;
    const float bend = glm::pi<float>() * r;
    glm::vec2 at;
    glm::vec2 towards;
    if (s < straight) {
        at = {-l + s, r};
        towards = {1.0f, 0.0f};
    } else if (s < straight + bend) {
        // Falls from 90 to -90 degrees; with y down that runs from the bottom of the bend through
        // its far right to the top.
        const float a = glm::half_pi<float>() - (s - straight) / r;
        at = {l + r * std::cos(a), r * std::sin(a)};
        towards = {std::sin(a), -std::cos(a)};
    } else if (s < 2.0f * straight + bend) {
        at = {l - (s - straight - bend), -r};
        towards = {-1.0f, 0.0f};
    } else {
        // Goes on from -90 to -270 degrees, through the far left, and ends where the bottom
        // straight begins.
        const float a = -glm::half_pi<float>() - (s - 2.0f * straight - bend) / r;
        at = {-l + r * std::cos(a), r * std::sin(a)};
        towards = {std::sin(a), -std::cos(a)};
    }
    // Both signs are flipped so that straight up gives 0 and left gives 90.
    return {at, glm::degrees(std::atan2(-towards.x, -towards.y))};
}

// The car's lap as animation tracks: one key every few pixels, the nose kicked into each bend
// as the tail slides out.
std::vector<ui::Animator::Track> lapTracks(const std::string& path) {
    const float l = MenuArt::kTrackStraight;
    const float r = MenuArt::kTrackRadius;
    // Must equal the sum of the four pieces in poseAt. It is about 1260 pixels, so the 72 steps
    // are some 17.5 pixels each.
    const float perimeter = 4.0f * l + 2.0f * glm::pi<float>() * r;
    std::vector<glm::vec2> xs, ys, turns;
    float last = 0.0f;
    constexpr int kKeys = 72;
    // Runs to kKeys inclusive, giving a last key at exactly the end of the clip.
    for (int i = 0; i <= kKeys; ++i) {
        const float k = static_cast<float>(i) / kKeys;
        const float s = k * perimeter;
        // The last key has s equal to the perimeter; fmod turns it into 0, so the car finishes
        // just where it started.
        const Pose pose = poseAt(std::fmod(s, perimeter));
        float heading = pose.heading;
        // Unwrapped, so the car never spins the long way between two keys.
        while (heading - last > 180.0f) heading -= 360.0f;
        while (heading - last < -180.0f) heading += 360.0f;
        // Kept without the slide's extra angle, so the kick cannot upset the unwrapping. Over the
        // lap the heading climbs from -90 to 270, one full turn, rather than jumping back to -90
        // at the last key.
        last = heading;
        // The margin of one pixel keeps the ends of the straights, where x is exactly l, out of
        // the bend.
        const bool inBend = std::abs(pose.at.x) > l + 1.0f;
        const float t = k * kTutorialSeconds;
        // In every track a key is a pair of time in seconds and value.
        xs.push_back({t, pose.at.x});
        ys.push_back({t, pose.at.y});
        turns.push_back({t, heading + (inBend ? 28.0f : 0.0f)});
    }
    return {{path, Property::PositionX, xs}, {path, Property::PositionY, ys}, {path, Property::RotationZ, turns}};
}

// Draws a picture of a level control, not a working button. It shows either the icon or the label,
// as withIcon says, and ignores the other. The position counts from the parent's top left corner.
core::GameObject& pad(core::Engine& e, core::GameObject& parent, const char* name, glm::vec2 at, glm::vec2 size,
                      glm::vec4 colour, const std::string& label, Icon icon, bool withIcon) {
    core::GameObject& o = UiKit::element(e, name, parent, {0.0f, 0.0f}, at, size);
    UiKit::image(o, colour, std::min(size.x, size.y) * 0.28f).raycastTarget = false;
    if (withIcon) {
        core::GameObject& glyph = UiKit::element(e, "Icon", o, {0.5f, 0.5f}, {0, 0}, size * 0.6f);
        UiKit::image(glyph, MenuKit::kWhite, 0, IconPainter::get(icon)).raycastTarget = false;
    } else {
        core::GameObject& text = UiKit::element(e, "Label", o, {0.5f, 0.5f}, {0, 0}, size);
        UiKit::text(text, label, 26, MenuKit::kWhite).wrap = false;
    }
    return o;
}

}  // namespace

// Needs panels.privacy and panels.gui to be set, as both are dereferenced unchecked. Neither
// button hides the notice here; what a press does is left to GUIManager.
void buildPrivacyNotice(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    core::GameObject& panel = *panels.privacy;
    core::GameObject& card = MenuKit::modalCard(e, panel, {1040, 620});
    core::GameObject& badge = UiKit::element(e, "Badge", card, {0.5f, 0.0f}, {0, -60}, {130, 130});
    // A corner radius of half the side makes the badge a circle.
    UiKit::image(badge, MenuKit::kBlue, 65).raycastTarget = false;
    core::GameObject& shield = UiKit::element(e, "Icon", badge, {0.5f, 0.5f}, {0, 0}, {78, 78});
    UiKit::image(shield, MenuKit::kWhite, 0, IconPainter::get(Icon::Shield)).raycastTarget = false;
    cardTitle(e, card, "YOUR PRIVACY", 92);
    core::GameObject& body = UiKit::element(e, "Body", card, {0.5f, 0.0f}, {0, 190}, {900, 210});
    UiKit::text(body,
                "Kestrova is free to play thanks to ads. We and our partners use anonymous data about how the game "
                "is played to show ads and to make the game better. Our privacy policy explains what is collected "
                "and how to opt out.",
                31, MenuKit::kSoftInk, ui::Text::Align::Center, UiKit::kRegular);
    ui::Button& policy = MenuKit::wideButton(e, "PolicyButton", card, {0.5f, 1.0f}, {-230, -44}, {420, 120},
                                             MenuKit::kBlue, Icon::Shield, "READ POLICY");
    // The link travels with the binding as the method's argument.
    policy.onClick.addBinding(*panels.gui, "GUIManager.openads", std::string(kPolicyLink));
    ui::Button& accept = MenuKit::wideButton(e, "AcceptButton", card, {0.5f, 1.0f}, {230, -44}, {420, 120},
                                             MenuKit::kGreen, Icon::Check, "ACCEPT");
    accept.onClick.addBinding(*panels.gui, "GUIManager.privacy");
    // Gives GUIManager the panel it knows as the privacy notice.
    gui.privacypolicy = panel;
}

// Builds the objects first and the clip after them, from positions that repeat the layout numbers
// above. Moving a pad means moving the hand's keys as well.
void buildTutorial(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    core::GameObject& panel = *panels.tutorial;
    core::GameObject& card = MenuKit::modalCard(e, panel, {1220, 700});
    cardTitle(e, card, "HOW TO DRIFT", 28);

    // Shown at the picture's own size, so one painted pixel is one layout unit and the car's
    // positions, counted from the middle, land on the painted road.
    core::GameObject& track = UiKit::element(e, "Track", card, {0.0f, 0.0f}, {44, 128}, MenuArt::kTrackSize);
    UiKit::image(track, MenuKit::kWhite, 0, MenuArt::tutorialTrack()).raycastTarget = false;
    core::GameObject& car = UiKit::element(e, "Car", track, {0.5f, 0.5f}, {0, 0}, {56, 78});
    UiKit::image(car, MenuKit::kCoral, 0, IconPainter::get(Icon::CarTop)).raycastTarget = false;

    // The controls as the level shows them, and the hand that works them.
    core::GameObject& controls = UiKit::element(e, "Controls", card, {1.0f, 0.0f}, {-44, 150}, {420, 390});
    pad(e, controls, "Handbrake", {0, 100}, {236, 96}, MenuKit::kOrange, "HANDBRAKE", Icon::Pause, false);
    pad(e, controls, "Gas", {268, 70}, {150, 250}, MenuKit::kGreen, "GAS", Icon::Play, false);
    pad(e, controls, "Left", {0, 222}, {112, 112}, MenuKit::kBlue, "", Icon::ArrowLeft, true);
    pad(e, controls, "Right", {124, 222}, {112, 112}, MenuKit::kBlue, "", Icon::ArrowRight, true);
    core::GameObject& hand = UiKit::element(e, "Hand", controls, {0.0f, 0.0f}, {343, 195}, {120, 120});
    // The pivot sits at the fingertip, so the hand's position is the point it touches and the
    // press shrinks towards that point. The start at (343,195) is the middle of the gas pad: 268 +
    // 75 and 70 + 125.
    hand.getComponent<ui::RectTransform>()->pivot = {0.46f, 0.08f};
    UiKit::image(hand, glm::vec4(1.0f, 0.86f, 0.72f, 1.0f), 0, IconPainter::get(Icon::Hand)).raycastTarget = false;

    core::GameObject& captions = UiKit::element(e, "Captions", card, {0.5f, 1.0f}, {0, -60}, {1120, 70});
    const char* steps[] = {"Hold GAS to pick up speed", "Steer into the bend and pull the HANDBRAKE",
                           "Steer to hold the slide: drifting scores points",
                           "Reach the drift target to finish the level!"};
    // The four captions fill the same space, so only one may be active at a time.
    for (int i = 0; i < 4; ++i) {
        core::GameObject& line = UiKit::fill(e, "Step" + std::to_string(i + 1), captions);
        UiKit::text(line, steps[i], 36, MenuKit::kInk).wrap = false;
        line.setActive(i == 0);
    }
    core::GameObject& bar = UiKit::element(e, "Progress", card, {0.5f, 1.0f}, {0, -34}, {1100, 14});
    UiKit::image(bar, glm::vec4(0.88f, 0.89f, 0.95f, 1.0f), 7).raycastTarget = false;
    core::GameObject& fill = UiKit::fill(e, "Fill", bar);
    // Pivoting on the left edge makes the bar grow rightwards when its x scale rises.
    fill.getComponent<ui::RectTransform>()->pivot = {0.0f, 0.5f};
    UiKit::image(fill, MenuKit::kOrange, 7).raycastTarget = false;

    const float t = kTutorialSeconds;
    const float step = t / 4.0f;
    ui::Animator::Clip clip{"Tutorial", t, false, {}, lapTracks("Card/Track/Car")};
    // Each caption turns on at the moment the previous one turns off. The first starts on; the
    // last has no key to turn it off, so it stays to the end. The second, for example, has keys 0
    // at the start, 1 at one step and 0 at two.
    for (int i = 0; i < 4; ++i) {
        const float from = step * static_cast<float>(i);
        std::vector<glm::vec2> keys{{0.0f, i == 0 ? 1.0f : 0.0f}};
        if (i > 0) keys.push_back({from, 1.0f});
        if (i < 3) keys.push_back({from + step, 0.0f});
        clip.tracks.push_back({"Card/Captions/Step" + std::to_string(i + 1), Property::Active, keys});
    }
    // The fingertip goes gas, handbrake, arrows, gas, pressing each as it arrives.
    const std::string h = "Card/Controls/Hand";
    // Stops at the middle of the gas pad, the handbrake (118,148), the right arrow (180,278) and
    // the gas again. The x and y tracks share their key times so that both move together.
    clip.tracks.push_back({h,
                           Property::PositionX,
                           {{0.0f, 343},
                            {step * 0.8f, 343},
                            {step * 1.1f, 118},
                            {step * 1.9f, 118},
                            {step * 2.1f, 180},
                            {step * 2.9f, 180},
                            {step * 3.1f, 343}}});
    clip.tracks.push_back({h,
                           Property::PositionY,
                           {{0.0f, 195},
                            {step * 0.8f, 195},
                            {step * 1.1f, 148},
                            {step * 1.9f, 148},
                            {step * 2.1f, 278},
                            {step * 2.9f, 278},
                            {step * 3.1f, 195}}});
    std::vector<glm::vec2> press;
    for (int i = 0; i < 4; ++i) {
        // The press comes a quarter into each step, after the hand has arrived and before it
        // leaves. Its offsets are fixed seconds while the travel scales with the step, so a step
        // under about 0.8 seconds would start the press while the hand is still moving.
        const float at = step * (static_cast<float>(i) + 0.25f);
        press.insert(press.end(), {{at - 0.12f, 1.0f}, {at, 0.82f}, {at + 0.3f, 0.82f}, {at + 0.42f, 1.0f}});
    }
    clip.tracks.push_back({h, Property::ScaleUniform, press});
    clip.tracks.push_back({"Card/Progress/Fill", Property::ScaleX, {{0.0f, 0.0f}, {t, 1.0f}}});
    // The animator sits on the panel, so the track paths begin at its child Card. The clip is
    // moved away here and must be complete by now.
    panel.addComponent<ui::Animator>().addClip(std::move(clip));
    gui.TutorialPanel = panel;
}

// Takes no GUIManager reference: this panel is not stored there, and the buttons reach it through
// panels.gui.
void buildMoreGames(core::Engine& e, const MenuPanels& panels) {
    core::GameObject& panel = *panels.moreGames;
    core::GameObject& card = MenuKit::modalCard(e, panel, {1220, 720});
    cardTitle(e, card, "MORE GAMES", 36);
    core::GameObject& line = UiKit::element(e, "Line", card, {0.5f, 0.0f}, {0, 118}, {1000, 44});
    UiKit::text(line, "More from the people who made Kestrova", 30, MenuKit::kSoftInk, ui::Text::Align::Center,
                UiKit::kRegular)
        .wrap = false;

    struct Game {
        const char* name;
        Icon icon;
        glm::vec4 colour;
    };
    const Game games[] = {{"Lantern Ferry", Icon::Star, MenuKit::kOrange},
                          {"Pebble Orbit", Icon::Loading, MenuKit::kPurple},
                          {"Moss Circuit", Icon::Flag, MenuKit::kGreen},
                          {"Tidewire Run", Icon::Next, MenuKit::kBlue}};
    for (int i = 0; i < 4; ++i) {
        // Centres the row on the card: -405, -135, 135 and 405.
        const float x = -405.0f + 270.0f * static_cast<float>(i);
        ui::Button& tile = UiKit::button(e, "Game" + std::to_string(i + 1), card, {0.5f, 0.0f}, {x, 196}, {224, 224},
                                         games[i].colour, IconPainter::get(games[i].icon), "");
        tile.gameObject().getComponent<ui::Image>()->cornerRadius = 52.0f;
        // The tiles send 5 to 8 in table order and the button for all games sends 1. Reordering
        // the table changes which number a game sends, so GUIManager.share_more has to agree.
        tile.onClick.addBinding(*panels.gui, "GUIManager.share_more", i + 5);
        // A child of the tile, placed below its bottom edge, so the name moves with the tile.
        core::GameObject& name = UiKit::element(e, "Name", tile.gameObject(), {0.5f, 1.0f}, {0, 52}, {260, 40});
        UiKit::text(name, games[i].name, 28, MenuKit::kInk).wrap = false;
    }
    ui::Button& all = MenuKit::wideButton(e, "AllGamesButton", card, {0.5f, 1.0f}, {0, -44}, {520, 120},
                                          MenuKit::kPurple, Icon::Grid, "ALL OUR GAMES");
    all.onClick.addBinding(*panels.gui, "GUIManager.share_more", 1);
    ui::Button& close =
        MenuKit::roundButton(e, "CloseButton", card, {1.0f, 0.0f}, {-24, 24}, 84, MenuKit::kCoral, Icon::Remove, "");
    // Wired straight to the panel, not through a GUIManager method like the other buttons.
    MenuKit::switches(close, {&panel}, {});
}
