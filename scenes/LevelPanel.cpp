#include "scenes/LevelPanel.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "scenes/UiKit.h"

namespace {

constexpr float kCardWidth = 860.0f;
constexpr float kBand = 150.0f;
constexpr glm::vec2 kButton{224, 196};
constexpr float kGap = 28.0f;

}  // namespace

core::GameObject& buildLevelPanel(core::Engine& e, core::GameObject& canvas, const PanelDesign& d, core::GameObject& gm) {
    core::GameObject& panel = UiKit::fill(e, d.name, canvas);
    // The dimmed game behind takes the taps, so nothing under the panel reacts.
    UiKit::image(panel, glm::vec4(0.03f, 0.05f, 0.13f, 0.38f));
    panel.setActive(false);

    // As tall as its contents: band, stars, a line of text, the buttons.
    const float height = kBand + 26.0f + (d.stars ? 110.0f : 0.0f) + 60.0f + 40.0f + kButton.y + 44.0f;
    const glm::vec2 card{kCardWidth, height};
    core::GameObject& cardObject = UiKit::element(e, "Card", panel, {0.5f, 0.5f}, {0, 0}, card);
    UiKit::image(cardObject, glm::vec4(0.99f, 0.99f, 1.0f, 1.0f), 56);
    core::GameObject& band = UiKit::element(e, "Band", cardObject, {0.5f, 0.0f}, {0, 0}, {card.x, kBand});
    UiKit::image(band, d.accent, 56);
    // Squares off the band's lower corners where it meets the card.
    core::GameObject& foot = UiKit::element(e, "BandFoot", cardObject, {0.5f, 0.0f}, {0, kBand * 0.5f}, {card.x, kBand * 0.5f});
    UiKit::image(foot, d.accent);
    core::GameObject& title = UiKit::element(e, "Title", cardObject, {0.5f, 0.0f}, {0, 0}, {card.x - 40.0f, kBand});
    UiKit::text(title, d.title, 70, glm::vec4(1.0f)).wrap = false;

    float y = kBand + 26.0f;
    if (d.stars) {
        core::GameObject& stars = UiKit::element(e, "Stars", cardObject, {0.5f, 0.0f}, {0, y}, {card.x, 110});
        UiKit::text(stars, "\u2605 \u2605 \u2605", 92, glm::vec4(1.0f, 0.78f, 0.15f, 1.0f)).wrap = false;
        y += 110.0f;
    }
    core::GameObject& line = UiKit::element(e, "Subtitle", cardObject, {0.5f, 0.0f}, {0, y}, {card.x - 80.0f, 60});
    UiKit::text(line, d.subtitle, 36, glm::vec4(0.25f, 0.28f, 0.4f, 1.0f), ui::Text::Align::Center, UiKit::kRegular);

    const auto n = static_cast<float>(d.actions.size());
    const float total = n * kButton.x + (n - 1.0f) * kGap;
    for (std::size_t i = 0; i < d.actions.size(); ++i) {
        const PanelDesign::Action& a = d.actions[i];
        const float x = -total * 0.5f + kButton.x * 0.5f + static_cast<float>(i) * (kButton.x + kGap);
        ui::Button& b = UiKit::button(e, a.name, cardObject, {0.5f, 1.0f}, {x, -44}, kButton, a.colour, IconPainter::get(a.icon),
                                      a.label, 32);
        b.onClick.addBinding(gm, a.operation);
    }
    return panel;
}
