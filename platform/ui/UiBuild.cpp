/*
 * Builds interface elements in code: each builder creates one object under the parent it is given,
 * or adds a component to an object that exists, and returns a reference so that the caller can go
 * on setting it up. The button builder chains the others, so a change to them reaches buttons too.
 */
#include "platform/ui/UiBuild.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace ui {

core::GameObject& UiBuild::element(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                   glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    core::GameObject& o = engine.createObject(name, &parent);
    o.addComponent<RectTransform>().place(anchor, position, size);
    return o;
}

core::GameObject& UiBuild::fill(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                glm::vec2 inset) {
    core::GameObject& o = engine.createObject(name, &parent);
    auto& rt = o.addComponent<RectTransform>();
    rt.stretch();
    // Layout adds sizeDelta to the span between the anchors, so an inset of 10 needs -20 on that
    // axis: 10 for each side.
    rt.sizeDelta = -2.0f * inset;
    return o;
}

Image& UiBuild::image(core::GameObject& object, glm::vec4 colour, float cornerRadius, bool takesTaps) {
    auto& i = object.addComponent<Image>();
    i.color = colour;
    i.cornerRadius = cornerRadius;
    i.raycastTarget = takesTaps;
    return i;
}

Text& UiBuild::text(core::GameObject& object, const std::string& s, float fontSize, glm::vec4 colour, Text::Align align,
                    const char* font, bool wrap) {
    auto& t = object.addComponent<Text>();
    t.text = s;
    t.fontSize = fontSize;
    t.color = colour;
    t.alignment = align;
    t.font = font;
    t.wrap = wrap;
    return t;
}

Button& UiBuild::buttonFace(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                            glm::vec2 position, glm::vec2 size, glm::vec4 colour) {
    core::GameObject& o = element(engine, name, parent, anchor, position, size);
    // The shorter side sets the corners, so a 200 by 80 face gets a radius of 24. Taps must be
    // switched on here, because hit testing skips graphics whose raycastTarget is false.
    image(o, colour, std::min(size.x, size.y) * 0.3f, true);
    return o.addComponent<Button>();
}

}  // namespace ui
