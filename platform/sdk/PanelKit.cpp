/*
 * Builds the shared pieces of the service panels: a hidden root canvas that outlives scene loads,
 * a button face with its caption laid over it, and the measured width of a line of text.
 */
#include "platform/sdk/PanelKit.h"

#include "platform/core/Engine.h"
#include "platform/text/TextMetrics.h"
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
    // Starts inactive so that a panel can be filled with children before anyone sees it; the owner
    // activates the root when it has something to show, as SharePanel::show() does.
    root.setActive(false);
    return root;
}

ui::Button& PanelKit::button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                             glm::vec2 position, glm::vec2 size, glm::vec4 colour, const std::string& caption,
                             float captionSize) {
    ui::Button& b = buttonFace(engine, name, parent, anchor, position, size, colour);
    // The caption is a child of the face, so it moves and hides with the button.
    text(fill(engine, "Label", b.gameObject()), caption, captionSize, kWhite, ui::Text::Align::Center, kBold);
    return b;
}

float PanelKit::textWidth(const std::string& utf8, float fontSize, float, const char* font) {
    return text::TextMetrics::measure(font, fontSize, utf8).width;
}

}  // namespace sdk
