#include "platform/sdk/PanelKit.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace sdk {

core::GameObject& PanelKit::overlay(core::Engine& engine, const std::string& name, int sortingOrder) {
    core::GameObject& root = engine.createObject(name);
    engine.keepAcrossLoads(root);
    root.addComponent<ui::RectTransform>().stretch();
    auto& canvas = root.addComponent<ui::Canvas>();
    canvas.renderMode = ui::Canvas::RenderMode::Overlay;
    canvas.sortingOrder = sortingOrder;
    canvas.referenceResolution = {1920, 1080};
    canvas.matchWidthOrHeight = 0.5f;
    root.setActive(false);
    return root;
}

core::GameObject& PanelKit::element(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                    glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    core::GameObject& o = engine.createObject(name, &parent);
    o.addComponent<ui::RectTransform>().place(anchor, position, size);
    return o;
}

core::GameObject& PanelKit::fill(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 inset) {
    core::GameObject& o = engine.createObject(name, &parent);
    auto& rt = o.addComponent<ui::RectTransform>();
    rt.stretch();
    rt.sizeDelta = -2.0f * inset;
    return o;
}

ui::Image& PanelKit::image(core::GameObject& object, glm::vec4 colour, float cornerRadius, bool takesTaps) {
    auto& i = object.addComponent<ui::Image>();
    i.color = colour;
    i.cornerRadius = cornerRadius;
    i.raycastTarget = takesTaps;
    return i;
}

ui::Text& PanelKit::text(core::GameObject& object, const std::string& s, float fontSize, glm::vec4 colour,
                         ui::Text::Align align, const char* font, bool wrap) {
    auto& t = object.addComponent<ui::Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = align;
    t.font = font;
    t.wrap = wrap;
    return t;
}

ui::Button& PanelKit::button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size, glm::vec4 colour, const std::string& caption,
                             float captionSize) {
    core::GameObject& o = element(engine, name, parent, anchor, position, size);
    image(o, colour, std::min(size.x, size.y) * 0.3f, true);
    auto& b = o.addComponent<ui::Button>();
    text(fill(engine, "Label", o), caption, captionSize, kWhite, ui::Text::Align::Center, kBold);
    return b;
}

}  // namespace sdk
