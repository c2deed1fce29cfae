#pragma once

#include "platform/ui/Text.h"

#include "platform/ui/UiBuild.h"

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
    static constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.78f};
    static constexpr glm::vec4 kCard{0.09f, 0.11f, 0.22f, 1.0f};
    static constexpr glm::vec4 kPane{0.13f, 0.16f, 0.3f, 1.0f};
    static constexpr glm::vec4 kAccent{0.58f, 0.44f, 0.96f, 1.0f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kMuted{0.68f, 0.72f, 0.88f, 1.0f};
    static constexpr glm::vec4 kSoft{1.0f, 1.0f, 1.0f, 0.08f};
    static constexpr glm::vec4 kWarning{1.0f, 0.62f, 0.5f, 1.0f};
    static constexpr glm::vec4 kToast{0.09f, 0.11f, 0.22f, 0.94f};
    static constexpr const char* kBold = "DejaVuSans-Bold";
    static constexpr const char* kRegular = "DejaVuSans";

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
