/*
 * Wraps the shared UiBuild helpers with this game's defaults and composes them into bigger
 * controls. The button starts from buttonFace and adds icon and label children; the slider nests a
 * track, a fill and a handle inside an area the caller has already placed, then wires them to a
 * Slider component. fitSize is plain arithmetic on an estimated text width and touches no objects.
 */
#include "scenes/UiKit.h"

#include "platform/core/Engine.h"
#include "platform/dialogs/TextFit.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Sprite.h"

#include <algorithm>

core::GameObject& UiKit::fill(core::Engine& engine, const std::string& name, core::GameObject& parent, float inset) {
    return UiBuild::fill(engine, name, parent, glm::vec2(inset));
}

ui::Image& UiKit::image(core::GameObject& object, glm::vec4 colour, float cornerRadius,
                        std::shared_ptr<ui::Sprite> sprite) {
    ui::Image& i = UiBuild::image(object, colour, cornerRadius, true);
    i.sprite = std::move(sprite);
    return i;
}

ui::Text& UiKit::text(core::GameObject& object, const std::string& s, float size, glm::vec4 colour,
                      ui::Text::Align align, const char* font) {
    return UiBuild::text(object, s, size, colour, align, font, true);
}

ui::Button& UiKit::button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, glm::vec4 colour, std::shared_ptr<ui::Sprite> icon,
                          const std::string& label, float labelSize) {
    ui::Button& b = buttonFace(engine, name, parent, anchor, position, size, colour);
    core::GameObject& o = b.gameObject();
    // Worked out before icon is moved from below, because the label's placement still depends on
    // it. With both on a 200 by 100 button, the icon is 50 across and 14 below the top and the
    // label sits 10 above the bottom; an icon alone is 62 across and centred.
    const bool both = icon && !label.empty();
    if (icon) {
        const float side = std::min(size.x, size.y) * (both ? 0.5f : 0.62f);
        core::GameObject& i =
            element(engine, "Icon", o, {0.5f, both ? 0.0f : 0.5f}, {0.0f, both ? size.y * 0.14f : 0.0f}, {side, side});
        image(i, glm::vec4(1.0f), 0.0f, std::move(icon));
    }
    if (!label.empty()) {
        core::GameObject& l = element(engine, "Label", o, {0.5f, both ? 1.0f : 0.5f},
                                      {0.0f, both ? -size.y * 0.1f : 0.0f}, {size.x - 16.0f, labelSize * 1.3f});
        auto& t = text(l, label, labelSize, glm::vec4(1.0f));
        t.wrap = false;
    }
    return b;
}

UiKit::SliderParts UiKit::slider(core::Engine& e, core::GameObject& area, float thickness, float handle,
                                 const SliderColours& colours) {
    // The parts are sized from sizeDelta, so area must already have a RectTransform with a fixed
    // size; anchors that stretch would leave no real width here.
    const glm::vec2 size = area.getComponent<ui::RectTransform>()->sizeDelta;
    image(area, ui::UiTheme::kClear);
    core::GameObject& track = element(e, "Track", area, {0.5f, 0.5f}, {0, 0}, {size.x, thickness});
    image(track, colours.track, thickness * 0.5f).raycastTarget = false;
    core::GameObject& fillArea = element(e, "Fill Area", area, {0.5f, 0.5f}, {0, 0}, {size.x, thickness});
    core::GameObject& bar = fill(e, "Fill", fillArea);
    image(bar, colours.fill, thickness * 0.5f).raycastTarget = false;
    core::GameObject& handleArea = element(e, "Handle Slide Area", area, {0.5f, 0.5f}, {0, 0}, size);
    core::GameObject& knob = element(e, "Handle", handleArea, {0.5f, 0.5f}, {0, 0}, {handle, handle});
    ui::Image& knobImage = image(knob, colours.handle, handle * 0.5f);
    auto& s = area.addComponent<ui::Slider>();
    s.minValue = 0.0f;
    s.maxValue = 1.0f;
    s.fillRect = *bar.getComponent<ui::RectTransform>();
    s.handleRect = *knob.getComponent<ui::RectTransform>();
    s.targetGraphic = knobImage;
    return {&s, &track, &knob};
}

float UiKit::fitSize(const std::string& label, float width, float most) {
    // Bold runs about a tenth wider than the regular face the estimate is made for.
    const float perPoint = std::max(dialogs::TextFit::width(label, 1.0f) * 1.12f, 0.01f);
    // If one point of size needs 5.6 units of width, 300 units allow about 53.6, and a most of 40
    // wins. The 0.01 floor above keeps a label measured as zero wide from dividing by zero.
    return std::min(most, width / perPoint);
}
