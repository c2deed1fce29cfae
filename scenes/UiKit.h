#pragma once

#include "platform/ui/Text.h"
#include "platform/ui/UiTheme.h"

#include <glm/glm.hpp>

#include <memory>
#include <string>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
class Image;
class Sprite;
}  // namespace ui

// Small builders for the game's flat, rounded interface: elements pinned to a point of their
// parent, coloured rounded images, labels and buttons.
class UiKit {
public:
    static constexpr const char* kBold = ui::UiTheme::kBold;
    static constexpr const char* kRegular = ui::UiTheme::kRegular;

    // An object with a RectTransform of `size` whose `anchor` point (0..1 of the parent, from
    // the top-left) sits `position` reference units from the same point of the parent.
    static core::GameObject& element(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // An object filling its parent, inset by `inset` on every side.
    static core::GameObject& fill(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                  float inset = 0.0f);
    static ui::Image& image(core::GameObject& object, glm::vec4 colour, float cornerRadius = 0.0f,
                            std::shared_ptr<ui::Sprite> sprite = nullptr);
    static ui::Text& text(core::GameObject& object, const std::string& text, float size, glm::vec4 colour,
                          ui::Text::Align align = ui::Text::Align::Center, const char* font = kBold);
    // A rounded button with an optional icon above an optional label.
    static ui::Button& button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size, glm::vec4 colour, std::shared_ptr<ui::Sprite> icon,
                              const std::string& label, float labelSize = 30.0f);
};
