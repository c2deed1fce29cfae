#pragma once

#include "platform/ui/Text.h"

#include <glm/glm.hpp>

#include <string>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
class Image;

// The handful of builders every interface made in code starts from. Sizes are reference
// units of the canvas.
class UiBuild {
public:
    // A fixed-size rect pinned to `anchor` of the parent (RectTransform::place).
    static core::GameObject& element(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                     glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
    // Fills the parent, less `inset` on each side.
    static core::GameObject& fill(core::Engine& engine, const std::string& name, core::GameObject& parent,
                                  glm::vec2 inset = {0, 0});
    static Image& image(core::GameObject& object, glm::vec4 colour, float cornerRadius, bool takesTaps = false);
    static Text& text(core::GameObject& object, const std::string& s, float fontSize, glm::vec4 colour,
                      Text::Align align, const char* font = "DejaVuSans", bool wrap = false);
    // The rounded, tappable face every button of the game starts from (its corners a third of
    // its short side); callers add the icon and the label.
    static Button& buttonFace(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size, glm::vec4 colour);
};

}  // namespace ui
