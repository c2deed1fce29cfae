#pragma once

#include "platform/ui/Text.h"
#include "platform/ui/UiBuild.h"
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
class Slider;
class Sprite;
}  // namespace ui

// The game's own builders on top of the engine's shared ones (ui::UiBuild: elements pinned to
// a point of their parent, fills, images, labels, the button face): images that take a
// picture, bold centred labels that wrap, and buttons with an icon above a label.
class UiKit : public ui::UiBuild {
public:
    static constexpr const char* kBold = ui::UiTheme::kBold;
    static constexpr const char* kRegular = ui::UiTheme::kRegular;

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

    struct SliderColours {
        glm::vec4 track;
        glm::vec4 fill;
        glm::vec4 handle;
    };
    struct SliderParts {
        ui::Slider* slider = nullptr;
        core::GameObject* track = nullptr;
        core::GameObject* handle = nullptr;
    };
    // Makes `area` (placed by the caller) a horizontal slider from 0 to 1: the whole area, clear,
    // takes the taps a thin track would miss; inside it a rounded track `thickness` high with
    // its fill, and a round handle `handle` across ("Track", "Fill Area/Fill", "Handle Slide
    // Area/Handle").
    static SliderParts slider(core::Engine& engine, core::GameObject& area, float thickness, float handle,
                              const SliderColours& colours);

    // The largest bold label size, up to `most`, at which `label` fits on one line of `width`.
    static float fitSize(const std::string& label, float width, float most);
};
