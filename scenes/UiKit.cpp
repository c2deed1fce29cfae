#include "scenes/UiKit.h"

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Sprite.h"

#include <algorithm>

core::GameObject& UiKit::element(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                 glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    core::GameObject& o = engine.createObject(name, &parent);
    o.addComponent<ui::RectTransform>().place(anchor, position, size);
    return o;
}

core::GameObject& UiKit::fill(core::Engine& engine, const std::string& name, core::GameObject& parent, float inset) {
    core::GameObject& o = engine.createObject(name, &parent);
    auto& rect = o.addComponent<ui::RectTransform>();
    rect.stretch();
    rect.sizeDelta = glm::vec2(-2.0f * inset);
    return o;
}

ui::Image& UiKit::image(core::GameObject& object, glm::vec4 colour, float cornerRadius, std::shared_ptr<ui::Sprite> sprite) {
    auto& i = object.addComponent<ui::Image>();
    i.color = colour;
    i.cornerRadius = cornerRadius;
    i.sprite = std::move(sprite);
    return i;
}

ui::Text& UiKit::text(core::GameObject& object, const std::string& s, float size, glm::vec4 colour, ui::Text::Align align,
                      const char* font) {
    auto& t = object.addComponent<ui::Text>();
    t.text = s;
    t.fontSize = size;
    t.color = colour;
    t.alignment = align;
    t.font = font;
    return t;
}

ui::Button& UiKit::button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                          glm::vec2 position, glm::vec2 size, glm::vec4 colour, std::shared_ptr<ui::Sprite> icon,
                          const std::string& label, float labelSize) {
    core::GameObject& o = element(engine, name, parent, anchor, position, size);
    image(o, colour, std::min(size.x, size.y) * 0.3f);
    auto& b = o.addComponent<ui::Button>();
    const bool both = icon && !label.empty();
    if (icon) {
        const float side = std::min(size.x, size.y) * (both ? 0.5f : 0.62f);
        core::GameObject& i = element(engine, "Icon", o, {0.5f, both ? 0.0f : 0.5f},
                                      {0.0f, both ? size.y * 0.14f : 0.0f}, {side, side});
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
