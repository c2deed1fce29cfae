#pragma once

#include <glm/glm.hpp>

namespace ui {

// The game's flat look in one place: the night-blue card and pane, the violet accent, the
// text colours and the DejaVu faces that the music panel, the engine's dialogs and the service
// panels share. Kits name these rather than repeating the values.
struct UiTheme {
    static constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.78f};
    static constexpr glm::vec4 kCard{0.09f, 0.11f, 0.22f, 1.0f};
    static constexpr glm::vec4 kPane{0.13f, 0.16f, 0.3f, 1.0f};
    static constexpr glm::vec4 kAccent{0.58f, 0.44f, 0.96f, 1.0f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kMuted{0.68f, 0.72f, 0.88f, 1.0f};
    static constexpr glm::vec4 kSoft{1.0f, 1.0f, 1.0f, 0.08f};
    static constexpr glm::vec4 kWarning{1.0f, 0.62f, 0.5f, 1.0f};
    static constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

    static constexpr const char* kBold = "DejaVuSans-Bold";
    static constexpr const char* kRegular = "DejaVuSans";

    // The card's corner radius, reference units.
    static constexpr float kCardRadius = 48.0f;
};

}  // namespace ui
