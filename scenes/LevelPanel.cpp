/*
 * Builds a hidden full-screen panel from a design: a dimming image, a centred card, a coloured
 * band, the optional lines and the action buttons. The card's height is summed up first, then a
 * running y walks down the same parts in the same order, so a change to one part's size belongs in
 * both places. The buttons are placed from the card's bottom edge instead. Result rows are made
 * with blank texts, found later by object name.
 */
#include "scenes/LevelPanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/StackLayout.h"
#include "scenes/UiKit.h"

#include <string>

namespace {

constexpr float kCardWidth = 860.0f;
constexpr float kBand = 150.0f;
constexpr glm::vec2 kButton{224, 196};
constexpr float kGap = 28.0f;
constexpr float kSubtitle = 60.0f;
constexpr float kNote = 48.0f;
constexpr float kRowWidth = 620.0f;
constexpr float kRowSpacing = 8.0f;

// Makes the rows at the same spot and leaves spreading them to the StackLayout on the block. A row
// is 58 - 8 = 50 high, so each row with its gap takes up one kPanelResultRow; three rows reserve
// 174.
void resultRows(core::Engine& e, core::GameObject& card, float y, int count) {
    core::GameObject& block = UiKit::element(e, "Results", card, {0.5f, 0.0f}, {0, y},
                                             {kRowWidth, kPanelResultRow * static_cast<float>(count)});
    block.addComponent<StackLayout>().spacing = kRowSpacing;
    const glm::vec4 soft{0.35f, 0.38f, 0.5f, 1.0f};
    const glm::vec4 ink{0.12f, 0.14f, 0.24f, 1.0f};
    for (int i = 0; i < count; ++i) {
        core::GameObject& row = UiKit::element(e, "Row" + std::to_string(i), block, {0, 0}, {0, 0},
                                               {kRowWidth, kPanelResultRow - kRowSpacing});
        UiKit::image(row, glm::vec4(0.93f, 0.94f, 0.98f, 1.0f), 16).raycastTarget = false;
        core::GameObject& name = UiKit::element(e, "Name", row, {0.0f, 0.5f}, {24, 0}, {330, 44});
        UiKit::text(name, "", 30, soft, ui::Text::Align::Left, UiKit::kRegular).wrap = false;
        core::GameObject& value = UiKit::element(e, "Value", row, {1.0f, 0.5f}, {-24, 0}, {300, 44});
        UiKit::text(value, "", 32, ink, ui::Text::Align::Right).wrap = false;
    }
}

}  // namespace

core::GameObject& buildLevelPanel(core::Engine& e, core::GameObject& canvas, const PanelDesign& d,
                                  core::GameObject& gm) {
    core::GameObject& panel = UiKit::fill(e, d.name, canvas);
    // The dimmed game behind takes the taps, so nothing under the panel reacts.
    UiKit::image(panel, glm::vec4(0.03f, 0.05f, 0.13f, 0.38f));
    // Hidden from the start; the rest is still built under the inactive panel.
    panel.setActive(false);

    // As tall as its contents: band, stars, the lines of text, the results, the buttons.
    const float results = d.resultRows > 0 ? kPanelResultRow * static_cast<float>(d.resultRows) + 12.0f : 0.0f;
    // Parts the design leaves out add nothing. With stars, a subtitle, no note and three result
    // rows: 150 + 26 + 110 + 60 + 0 + 186 + 40 + 196 + 44 = 812.
    const float height = kBand + 26.0f + (d.stars ? 110.0f : 0.0f) + (d.subtitle.empty() ? 0.0f : kSubtitle) +
                         (d.note.empty() ? 0.0f : kNote) + results + 40.0f + kButton.y + 44.0f;
    const glm::vec2 card{kCardWidth, height};
    core::GameObject& cardObject = UiKit::element(e, "Card", panel, {0.5f, 0.5f}, {0, 0}, card);
    UiKit::image(cardObject, glm::vec4(0.99f, 0.99f, 1.0f, 1.0f), 56);
    core::GameObject& band = UiKit::element(e, "Band", cardObject, {0.5f, 0.0f}, {0, 0}, {card.x, kBand});
    UiKit::image(band, d.accent, 56);
    // Squares off the band's lower corners where it meets the card.
    core::GameObject& foot =
        UiKit::element(e, "BandFoot", cardObject, {0.5f, 0.0f}, {0, kBand * 0.5f}, {card.x, kBand * 0.5f});
    UiKit::image(foot, d.accent);
    core::GameObject& title = UiKit::element(e, "Title", cardObject, {0.5f, 0.0f}, {0, 0}, {card.x - 40.0f, kBand});
    UiKit::text(title, d.title, 70, glm::vec4(1.0f)).wrap = false;

    // Starts at the same 26 below the band as in the height sum; each optional part then moves y
    // on by the amount it added there, so a missing line leaves no hole.
    float y = kBand + 26.0f;
    if (d.stars) {
        core::GameObject& stars = UiKit::element(e, "Stars", cardObject, {0.5f, 0.0f}, {0, y}, {card.x, 110});
        UiKit::text(stars, "\u2605 \u2605 \u2605", 92, glm::vec4(1.0f, 0.78f, 0.15f, 1.0f)).wrap = false;
        y += 110.0f;
    }
    if (!d.subtitle.empty()) {
        core::GameObject& line =
            UiKit::element(e, "Subtitle", cardObject, {0.5f, 0.0f}, {0, y}, {card.x - 80.0f, kSubtitle});
        UiKit::text(line, d.subtitle, 36, glm::vec4(0.25f, 0.28f, 0.4f, 1.0f), ui::Text::Align::Center,
                    UiKit::kRegular);
        y += kSubtitle;
    }
    if (!d.note.empty()) {
        core::GameObject& note = UiKit::element(e, "Note", cardObject, {0.5f, 0.0f}, {0, y}, {card.x - 80.0f, kNote});
        UiKit::text(note, d.note, 28, glm::vec4(0.45f, 0.48f, 0.6f, 1.0f), ui::Text::Align::Center, UiKit::kRegular);
        y += kNote;
    }
    // Six down, which splits the 12 spare units counted in `results` between the space above and
    // below the block.
    if (d.resultRows > 0) resultRows(e, cardObject, y + 6.0f, d.resultRows);

    // The row of buttons is centred on the card. Three give total = 3 * 224 + 2 * 28 = 728 and x =
    // -252, 0, 252. Four would need 980, more than the card's 860.
    const auto n = static_cast<float>(d.actions.size());
    const float total = n * kButton.x + (n - 1.0f) * kGap;
    for (std::size_t i = 0; i < d.actions.size(); ++i) {
        const PanelDesign::Action& a = d.actions[i];
        const float x = -total * 0.5f + kButton.x * 0.5f + static_cast<float>(i) * (kButton.x + kGap);
        ui::Button& b = UiKit::button(e, a.name, cardObject, {0.5f, 1.0f}, {x, -44}, kButton, a.colour,
                                      IconPainter::get(a.icon), a.label, 32);
        // The operation is bound by its text name, so renaming it on the script side means
        // changing the design too.
        b.onClick.addBinding(gm, a.operation);
    }
    return panel;
}
