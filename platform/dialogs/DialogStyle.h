#pragma once

#include <glm/glm.hpp>

namespace dialogs {

// The game's flat look, for dialogs drawn by the engine itself: the same night-blue card, pane
// and violet accent as the music panel, rounded corners, DejaVu fonts.
struct DialogStyle {
    static constexpr glm::vec4 kBackdrop{0.02f, 0.03f, 0.08f, 0.78f};
    static constexpr glm::vec4 kCard{0.09f, 0.11f, 0.22f, 1.0f};
    static constexpr glm::vec4 kPane{0.13f, 0.16f, 0.3f, 1.0f};
    static constexpr glm::vec4 kAccent{0.58f, 0.44f, 0.96f, 1.0f};
    static constexpr glm::vec4 kSelected{0.58f, 0.44f, 0.96f, 0.34f};
    static constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr glm::vec4 kMuted{0.68f, 0.72f, 0.88f, 1.0f};
    static constexpr glm::vec4 kFaint{0.68f, 0.72f, 0.88f, 0.45f};
    static constexpr glm::vec4 kSoft{1.0f, 1.0f, 1.0f, 0.08f};
    static constexpr glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.035f};
    static constexpr glm::vec4 kFolder{0.98f, 0.76f, 0.33f, 1.0f};
    static constexpr glm::vec4 kFile{0.68f, 0.72f, 0.88f, 0.55f};
    static constexpr glm::vec4 kWarning{1.0f, 0.62f, 0.5f, 1.0f};
    static constexpr glm::vec4 kClear{0.0f, 0.0f, 0.0f, 0.0f};

    static constexpr const char* kBold = "DejaVuSans-Bold";
    static constexpr const char* kRegular = "DejaVuSans";
};

}  // namespace dialogs
