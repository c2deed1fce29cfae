#pragma once

#include "platform/ui/UiTheme.h"

#include <glm/glm.hpp>

namespace dialogs {

// The game's flat look, for dialogs drawn by the engine itself: the same night-blue card, pane
// and violet accent as the music panel, rounded corners, DejaVu fonts.
struct DialogStyle {
    static constexpr glm::vec4 kBackdrop = ui::UiTheme::kBackdrop;
    static constexpr glm::vec4 kCard = ui::UiTheme::kCard;
    static constexpr glm::vec4 kPane = ui::UiTheme::kPane;
    static constexpr glm::vec4 kAccent = ui::UiTheme::kAccent;
    static constexpr glm::vec4 kSelected{0.58f, 0.44f, 0.96f, 0.34f};
    static constexpr glm::vec4 kWhite = ui::UiTheme::kWhite;
    static constexpr glm::vec4 kMuted = ui::UiTheme::kMuted;
    static constexpr glm::vec4 kFaint{0.68f, 0.72f, 0.88f, 0.45f};
    static constexpr glm::vec4 kSoft = ui::UiTheme::kSoft;
    static constexpr glm::vec4 kRow{1.0f, 1.0f, 1.0f, 0.035f};
    static constexpr glm::vec4 kFolder{0.98f, 0.76f, 0.33f, 1.0f};
    static constexpr glm::vec4 kFile{0.68f, 0.72f, 0.88f, 0.55f};
    static constexpr glm::vec4 kWarning = ui::UiTheme::kWarning;
    static constexpr glm::vec4 kClear = ui::UiTheme::kClear;

    static constexpr const char* kBold = ui::UiTheme::kBold;
    static constexpr const char* kRegular = ui::UiTheme::kRegular;
};

}  // namespace dialogs
