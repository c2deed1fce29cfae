/*
 * Fills the main menu panel: title and backdrop first, then the buttons, the tutorial hint and the
 * coin badge. Buttons act in one of two ways: some call a GUIManager operation by name, others
 * switch panels without the script. The panels, and the object that the operations are bound to,
 * must exist in MenuPanels beforehand. One result flows back, the badge's text, which is stored in
 * the script's scoreText.
 */
#include "scenes/MainMenuPanel.h"

#include "game/GUIManager.h"
#include "platform/core/Engine.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuKit.h"
#include "scenes/MenuPanels.h"
#include "scenes/ShrinkToFit.h"
#include "scenes/UiKit.h"

namespace {

using Icon = IconPainter::Icon;

// The name, big, over a soft shadow, and the line under it.
void buildTitle(core::Engine& e, core::GameObject& panel) {
    // Holds the backdrop and the logo together, so the whole title can be handled as one object.
    core::GameObject& title = UiKit::fill(e, "Title", panel);
    MenuKit::backdrop(e, panel, title, MenuKit::kDuskTop, MenuKit::kDuskBottom, {0.62f, 0.42f, 0.74f},
                      {0.42f, 0.28f, 0.62f}, {0.24f, 0.17f, 0.42f});
    // A fixed share of the way down, so a tall window spreads the title and the buttons apart.
    core::GameObject& logo = UiKit::element(e, "Logo", title, {0.5f, 0.22f}, {0, 0}, {1060, 230});
    // The logo is 1060 wide, more than a narrow window may have. Shadow, name and tagline are its
    // children, so they belong to what is fitted.
    logo.addComponent<ShrinkToFit>().margin = {40.0f, 40.0f};
    // Made before the name, so the white letters come after it; the same text and size, moved 8
    // across and 10 down, keeps the two aligned. Change both texts together.
    core::GameObject& shadow = UiKit::element(e, "Shadow", logo, {0.5f, 0.0f}, {8, 10}, {1060, 170});
    UiKit::text(shadow, "KESTROVA", 150, glm::vec4(0.08f, 0.05f, 0.25f, 0.4f)).wrap = false;
    core::GameObject& name = UiKit::element(e, "Name", logo, {0.5f, 0.0f}, {0, 0}, {1060, 170});
    UiKit::text(name, "KESTROVA", 150, MenuKit::kWhite).wrap = false;
    core::GameObject& tagline = UiKit::element(e, "Tagline", logo, {0.5f, 0.0f}, {0, 176}, {1000, 50});
    UiKit::text(tagline, "DRIFT  \u00b7  SCORE  \u00b7  GROOVE", 36, glm::vec4(1.0f, 0.9f, 0.78f, 1.0f)).wrap = false;
}

// Hands the button back so that a call creating one can be wrapped directly. Without `arg` the
// operation is bound with an empty argument.
ui::Button& boundTo(ui::Button& button, core::GameObject& gui, const char* operation, core::BindArg arg = {}) {
    button.onClick.addBinding(gui, operation, std::move(arg));
    return button;
}

// A speech bubble over the tutorial button, its arrow bobbing down at it.
void buildHint(core::Engine& e, core::GameObject& panel) {
    core::GameObject& hint =
        UiKit::element(e, "TutorialHint", panel, {0.0f, 1.0f}, {MenuKit::kMargin, -186}, {560, 118});
    UiKit::image(hint, MenuKit::kWhite, 34).raycastTarget = false;
    core::GameObject& text = UiKit::element(e, "Text", hint, {0.5f, 0.5f}, {0, 0}, {500, 100});
    UiKit::text(text, "Watch the quick tutorial to unlock the menu", 30, MenuKit::kInk, ui::Text::Align::Center,
                UiKit::kBold);
    core::GameObject& arrow = UiKit::element(e, "Arrow", hint, {0.0f, 1.0f}, {150, 34}, {70, 70});
    // Turning about the centre keeps the arrow in its place; a pivot at a corner would swing it
    // aside. The quarter turn makes the left arrow point down.
    arrow.getComponent<ui::RectTransform>()->pivot = {0.5f, 0.5f};
    arrow.transform().setLocalEulerAngles({0.0f, 0.0f, 90.0f});
    UiKit::image(arrow, MenuKit::kWhite, 0, IconPainter::get(Icon::ArrowLeft)).raycastTarget = false;
    // The clip finds the arrow by its object name, so the two must match. It runs 1.2 seconds,
    // from 22 to 36 at the middle and back to 22; equal ends let it repeat without a jump.
    auto& bob = hint.addComponent<ui::Animator>();
    bob.addClip({"Bob",
                 1.2f,
                 true,
                 {},
                 {{"Arrow", ui::Animator::Property::PositionY, {{0.0f, 22.0f}, {0.6f, 36.0f}, {1.2f, 22.0f}}}}});
    // Built hidden, complete with its animation; nothing in this builder shows it.
    hint.setActive(false);
}

}  // namespace

void buildMainMenuPanel(core::Engine& e, const MenuPanels& panels, GUIManager& gui) {
    core::GameObject& panel = *panels.main;
    core::GameObject& g = *panels.gui;
    buildTitle(e, panel);

    const float m = MenuKit::kMargin;
    boundTo(MenuKit::wideButton(e, "TutorialButton", panel, {0.0f, 1.0f}, {m, -m}, {430, 124}, MenuKit::kOrange,
                                Icon::Hand, "HOW TO DRIFT"),
            g, "GUIManager.Tutorial");

    ui::Button& play = MenuKit::wideButton(e, "PlayButton", panel, {0.5f, 0.5f}, {0, 70}, {580, 176}, MenuKit::kGreen,
                                           Icon::Play, "PLAY");
    // Play leads to the world choice, not straight into a level.
    MenuKit::switches(play, {panels.main}, {panels.worlds});

    struct Round {
        const char* name;
        const char* caption;
        Icon icon;
        glm::vec4 colour;
    };
    // The order matters: the bindings below pick the buttons by their position in this row.
    const Round row[] = {{"RateButton", "RATE", Icon::Star, MenuKit::kGold},
                         {"ShareButton", "SHARE", Icon::Share, MenuKit::kBlue},
                         {"MoreGamesButton", "MORE GAMES", Icon::Grid, MenuKit::kPurple},
                         {"BlogButton", "BLOG", Icon::Pen, MenuKit::kTeal}};
    ui::Button* made[4];
    for (int i = 0; i < 4; ++i) {
        // Centres four buttons 190 apart: x = -285, -95, 95, 285. Another button would need a new
        // starting x and a longer `made`.
        const float x = -285.0f + 190.0f * static_cast<float>(i);
        made[i] = &MenuKit::roundButton(e, row[i].name, panel, {0.5f, 0.5f}, {x, 286}, 124, row[i].colour, row[i].icon,
                                        row[i].caption);
    }
    // The numbers are share_more's own choice codes and do not follow the row: RATE passes 2,
    // SHARE 4 and BLOG 3.
    boundTo(*made[0], g, "GUIManager.share_more", 2);
    boundTo(*made[1], g, "GUIManager.share_more", 4);
    // Nothing is listed to be left, so the main menu stays active underneath; the privacy button
    // does the same.
    MenuKit::switches(*made[2], {}, {panels.moreGames});
    boundTo(*made[3], g, "GUIManager.share_more", 3);

    // Sits 132 to the left of the quit button, which is 100 wide, so 32 remains between them.
    ui::Button& privacy = MenuKit::roundButton(e, "PrivacyButton", panel, {1.0f, 1.0f}, {-m - 132.0f, -m - 30.0f}, 100,
                                               MenuKit::kGlass, Icon::Shield, "PRIVACY");
    MenuKit::switches(privacy, {}, {panels.privacy});
    boundTo(MenuKit::roundButton(e, "QuitButton", panel, {1.0f, 1.0f}, {-m, -m - 30.0f}, 100, MenuKit::kCoral,
                                 Icon::Power, "QUIT"),
            g, "GUIManager.Quitgame");

    buildHint(e, panel);
    // Gives the script the text it writes the coins to; without this line scoreText would not
    // refer to the badge.
    gui.scoreText = MenuKit::coinBadge(e, "CoinBadge", panel, {0.0f, 0.0f}, {m, m});
    // Left of the music button in the top-right corner; the menu scene points it at the card.
    ui::Button& settings = UiKit::button(e, "SettingsButton", panel, {1.0f, 0.0f}, {-m - 84.0f - 24.0f, m}, {84, 84},
                                         MenuKit::kGlass, IconPainter::get(Icon::Gear), "");
    // Half of 84, which makes the button a circle. Its x offset skips one 84 wide button and a gap
    // of 24.
    settings.gameObject().getComponent<ui::Image>()->cornerRadius = 42.0f;
}
