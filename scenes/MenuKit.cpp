/*
 * Builds the menu's recurring pieces as small trees of objects: UiKit makes the elements under a
 * given parent, images, text or a button go on them, and the part a caller still has to fill or
 * bind is returned. Decorative images have raycastTarget off, so a touch on a badge or icon goes
 * to what lies beneath. Nothing is kept between calls; callers bind a button's own action first,
 * then call switches.
 */
#include "scenes/MenuKit.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scenes/MenuArt.h"
#include "scenes/PanelSwitch.h"
#include "scenes/ShrinkToFit.h"
#include "scenes/UiKit.h"

#include <algorithm>

void MenuKit::backdrop(core::Engine& e, core::GameObject& panel, core::GameObject& holder, glm::vec3 top,
                       glm::vec3 bottom, glm::vec3 back, glm::vec3 middle, glm::vec3 front, bool road) {
    // The gradient belongs to the panel while the glow and hills belong to the holder, so moving
    // the holder moves the scenery over a backdrop that stays put.
    UiKit::image(panel, kWhite, 0, MenuArt::gradient(top, bottom));
    core::GameObject& sky = holder;
    core::GameObject& glow = UiKit::element(e, "Glow", sky, {0.5f, 0.5f}, {0, 40}, {1500, 1500});
    UiKit::image(glow, glm::vec4(1.0f, 0.93f, 0.8f, 0.22f), 0, MenuArt::glow()).raycastTarget = false;
    // Wider than any window, so a phone held either way sees hills edge to edge.
    core::GameObject& hills = UiKit::element(e, "Hills", sky, {0.5f, 1.0f}, {0, 0}, {2800, 700});
    UiKit::image(hills, kWhite, 0, MenuArt::hills(back, middle, front, road)).raycastTarget = false;
}

void MenuKit::header(core::Engine& e, core::GameObject& panel, const std::string& title, const std::string& line) {
    core::GameObject& header = UiKit::element(e, "Header", panel, {0.5f, 0.0f}, {0, 46}, {1000, 160});
    // Clear of the round buttons in the top corners on a narrow window.
    header.addComponent<ShrinkToFit>().margin = {170.0f, 0.0f};
    // Made before the title so that it lies behind it. Both need the same text, size and wrapping,
    // or the shadow no longer matches the letters.
    core::GameObject& shadow = UiKit::element(e, "TitleShadow", header, {0.5f, 0.0f}, {4, 6}, {1000, 110});
    UiKit::text(shadow, title, 84, glm::vec4(0.05f, 0.05f, 0.2f, 0.35f)).wrap = false;
    core::GameObject& heading = UiKit::element(e, "Title", header, {0.5f, 0.0f}, {0, 0}, {1000, 110});
    UiKit::text(heading, title, 84, kWhite).wrap = false;
    core::GameObject& sub = UiKit::element(e, "Subtitle", header, {0.5f, 0.0f}, {0, 104}, {1000, 50});
    UiKit::text(sub, line, 34, glm::vec4(1.0f, 1.0f, 1.0f, 0.85f), ui::Text::Align::Center, UiKit::kRegular).wrap =
        false;
}

ui::Button& MenuKit::wideButton(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                                glm::vec2 position, glm::vec2 size, glm::vec4 colour, IconPainter::Icon icon,
                                const std::string& label) {
    core::GameObject& o = UiKit::element(e, name, parent, anchor, position, size);
    UiKit::image(o, colour, size.y * 0.5f);
    auto& button = o.addComponent<ui::Button>();
    // The inner measures follow from the button's height. At 290 by 84 the badge is 56 wide with
    // 14 free around it, the icon is about 32, and the label starts at 56 + 28 = 84 with 290 - 84
    // - 24 = 182 units of width left.
    const float badgeSide = size.y - 28.0f;
    core::GameObject& badge = UiKit::element(e, "Badge", o, {0.0f, 0.5f}, {14, 0}, {badgeSide, badgeSide});
    UiKit::image(badge, glm::vec4(1.0f, 1.0f, 1.0f, 0.24f), badgeSide * 0.5f).raycastTarget = false;
    core::GameObject& glyph = UiKit::element(e, "Icon", badge, {0.5f, 0.5f}, {0, 0}, glm::vec2(badgeSide * 0.58f));
    UiKit::image(glyph, kWhite, 0, IconPainter::get(icon)).raycastTarget = false;
    const float textLeft = badgeSide + 28.0f;
    core::GameObject& text =
        UiKit::element(e, "Label", o, {0.0f, 0.5f}, {textLeft, 0}, {size.x - textLeft - 24.0f, size.y});
    // The size limit handed to fitSize is 0.4 of the height, capped at 72: a height of 84 gives
    // 33.6, and from 180 upwards it stays at 72.
    UiKit::text(text, label, UiKit::fitSize(label, size.x - textLeft - 24.0f, std::min(size.y * 0.4f, 72.0f)), kWhite)
        .wrap = false;
    return button;
}

ui::Button& MenuKit::roundButton(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                                 glm::vec2 position, float side, glm::vec4 colour, IconPainter::Icon icon,
                                 const std::string& caption) {
    ui::Button& b = UiKit::button(e, name, parent, anchor, position, {side, side}, colour, IconPainter::get(icon), "");
    // Half the side as radius turns the square into a circle. UiKit::button must have put an Image
    // on the object, since the pointer is used directly.
    b.gameObject().getComponent<ui::Image>()->cornerRadius = side * 0.5f;
    if (!caption.empty()) {
        core::GameObject& c = UiKit::element(e, "Caption", b.gameObject(), {0.5f, 1.0f}, {0, 44}, {side + 80.0f, 36});
        UiKit::text(c, caption, 24, kWhite).wrap = false;
    }
    return b;
}

ui::Text& MenuKit::coinBadge(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                             glm::vec2 position) {
    core::GameObject& pill = UiKit::element(e, name, parent, anchor, position, {290, 84});
    UiKit::image(pill, kGlass, 42).raycastTarget = false;
    core::GameObject& coin = UiKit::element(e, "Coin", pill, {0.0f, 0.5f}, {10, 0}, {64, 64});
    UiKit::image(coin, kGold, 0, IconPainter::get(IconPainter::Icon::Coin)).raycastTarget = false;
    core::GameObject& label = UiKit::element(e, "Coins", pill, {0.0f, 0.5f}, {88, 0}, {186, 70});
    // The zero stands until the caller writes the balance into the returned text. Left alignment
    // keeps the first digit beside the coin as the number grows.
    ui::Text& text = UiKit::text(label, "0", 40, kWhite, ui::Text::Align::Left);
    text.wrap = false;
    return text;
}

core::GameObject& MenuKit::modalCard(core::Engine& e, core::GameObject& panel, glm::vec2 size) {
    // The dimming is the panel's own image, so it comes and goes with the panel and does not
    // shrink with the card.
    UiKit::image(panel, glm::vec4(0.03f, 0.04f, 0.14f, 0.62f));
    core::GameObject& card = UiKit::element(e, "Card", panel, {0.5f, 0.5f}, {0, 0}, size);
    UiKit::image(card, glm::vec4(0.99f, 0.99f, 1.0f, 1.0f), 48);
    card.addComponent<ShrinkToFit>().margin = {24.0f, 24.0f};
    return card;
}

void MenuKit::switches(ui::Button& button, std::initializer_list<core::GameObject*> hide,
                       std::initializer_list<core::GameObject*> show) {
    auto& s = button.gameObject().addComponent<PanelSwitch>();
    // Null entries are skipped in both lists, so a caller may pass a panel that does not exist.
    for (core::GameObject* o : hide)
        if (o) s.hide.emplace_back(*o);
    for (core::GameObject* o : show)
        if (o) s.show.emplace_back(*o);
    button.onClick.addBinding(button.gameObject(), "PanelSwitch.Switch");
}
