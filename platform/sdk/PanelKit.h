#pragma once

#include "platform/ui/Text.h"

#include "platform/ui/UiBuild.h"
#include "platform/ui/UiTheme.h"

#include <glm/glm.hpp>

#include <string>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
class Image;
}  // namespace ui

namespace sdk {

// The few builders the desktop service panels are made of, in the game's flat look (the
// night-blue card and violet accent of the engine's dialogs). Sizes are reference units of a
// 1920 x 1080 canvas.
class PanelKit : public ui::UiBuild {
public:
    static constexpr glm::vec4 kBackdrop = ui::UiTheme::kBackdrop;
    static constexpr glm::vec4 kCard = ui::UiTheme::kCard;
    static constexpr glm::vec4 kPane = ui::UiTheme::kPane;
    static constexpr glm::vec4 kAccent = ui::UiTheme::kAccent;
    static constexpr glm::vec4 kWhite = ui::UiTheme::kWhite;
    static constexpr glm::vec4 kMuted = ui::UiTheme::kMuted;
    static constexpr glm::vec4 kSoft = ui::UiTheme::kSoft;
    static constexpr glm::vec4 kWarning = ui::UiTheme::kWarning;
    static constexpr glm::vec4 kToast{0.09f, 0.11f, 0.22f, 0.94f};
    static constexpr const char* kBold = ui::UiTheme::kBold;
    static constexpr const char* kRegular = ui::UiTheme::kRegular;

    // How wide one line of `utf8` runs at `fontSize` in `font`, measured on the shaped text
    // (text::TextMetrics). The third argument, an average width per character, is what
    // callers passed before the real metrics; it is no longer used.
    static float textWidth(const std::string& utf8, float fontSize, float unusedEmPerChar = 0.0f,
                           const char* font = kRegular);
    // A hidden overlay canvas of its own, kept across scene loads.
    static core::GameObject& overlay(core::Engine& engine, const std::string& name, int sortingOrder);
    // A rounded button with a centred bold caption (its "Label" child).
    static ui::Button& button(core::Engine& engine, const std::string& name, core::GameObject& parent, glm::vec2 anchor,
                              glm::vec2 position, glm::vec2 size, glm::vec4 colour, const std::string& caption,
                              float captionSize);
};

}  // namespace sdk
