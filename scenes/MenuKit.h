#pragma once

#include "platform/ui/UiTheme.h"
#include "scenes/IconPainter.h"

#include <glm/glm.hpp>

#include <initializer_list>
#include <string>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
class Text;
}  // namespace ui

// The menu's palette and its recurring pieces, on top of UiKit: backdrops, headers, wide
// and round buttons, the coin badge, modal cards and the panel switches between them.
class MenuKit {
public:
    static constexpr glm::vec4 kWhite = ui::UiTheme::kWhite;
    static constexpr glm::vec4 kInk = ui::UiTheme::kInk;
    static constexpr glm::vec4 kSoftInk = ui::UiTheme::kSoftInk;
    static constexpr glm::vec4 kGlass = ui::UiTheme::kGlass;
    static constexpr glm::vec4 kGreen = ui::UiTheme::kGreen;
    static constexpr glm::vec4 kBlue = ui::UiTheme::kBlue;
    static constexpr glm::vec4 kPurple = ui::UiTheme::kPurple;
    static constexpr glm::vec4 kCoral = ui::UiTheme::kCoral;
    static constexpr glm::vec4 kOrange = ui::UiTheme::kOrange;
    static constexpr glm::vec4 kGold = ui::UiTheme::kGold;
    static constexpr glm::vec4 kTeal = ui::UiTheme::kTeal;
    static constexpr glm::vec3 kDuskTop = ui::UiTheme::kDuskTop;
    static constexpr glm::vec3 kDuskBottom = ui::UiTheme::kDuskBottom;
    static constexpr float kMargin = ui::UiTheme::kMargin;

    // A full-window picture behind a panel: the gradient on the panel itself (which then takes
    // the taps, so nothing under it reacts), and a glow and rolling hills along the bottom (a
    // road on the front range) under `holder`, which fills the panel.
    static void backdrop(core::Engine& e, core::GameObject& panel, core::GameObject& holder, glm::vec3 top,
                         glm::vec3 bottom, glm::vec3 back, glm::vec3 middle, glm::vec3 front, bool road = true);
    // A big title with a soft shadow, and a line under it, centred at the top.
    static void header(core::Engine& e, core::GameObject& panel, const std::string& title, const std::string& line);
    // A wide rounded button: a round badge with the icon at its left, the label beside it.
    static ui::Button& wideButton(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                                  glm::vec2 position, glm::vec2 size, glm::vec4 colour, IconPainter::Icon icon,
                                  const std::string& label);
    // A round icon button with a caption under it, outside the button.
    static ui::Button& roundButton(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                                   glm::vec2 position, float side, glm::vec4 colour, IconPainter::Icon icon,
                                   const std::string& caption);
    // A dark pill with a coin and the balance; the label is the balance's text.
    static ui::Text& coinBadge(core::Engine& e, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                               glm::vec2 position);
    // Makes `panel` a modal: the menu dimmed behind a white rounded card of `size` that shrinks
    // to fit a narrow window. Returns the card.
    static core::GameObject& modalCard(core::Engine& e, core::GameObject& panel, glm::vec2 size);
    // Makes the button hide and show these objects when pressed, after whatever it does already.
    static void switches(ui::Button& button, std::initializer_list<core::GameObject*> hide,
                         std::initializer_list<core::GameObject*> show);
};
