#pragma once

#include <glm/glm.hpp>

namespace ui {

// The game's flat look in one place: the night-blue card and pane, the violet accent, the
// text colours and the DejaVu faces that the music panel, the engine's dialogs and the service
// panels share, and the menu's palette. Kits name these rather than repeating the values.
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

    // The menu's brighter palette over its dusk sky: ink on light cards, glass over the sky,
    // and the buttons' colours (green goes on, blue and purple move, coral stops).
    static constexpr glm::vec4 kInk{0.15f, 0.14f, 0.3f, 1.0f};
    static constexpr glm::vec4 kSoftInk{0.36f, 0.36f, 0.52f, 1.0f};
    static constexpr glm::vec4 kGlass{0.07f, 0.08f, 0.2f, 0.55f};
    static constexpr glm::vec4 kGreen{0.22f, 0.76f, 0.44f, 1.0f};
    static constexpr glm::vec4 kBlue{0.25f, 0.58f, 1.0f, 1.0f};
    static constexpr glm::vec4 kPurple{0.56f, 0.42f, 0.95f, 1.0f};
    static constexpr glm::vec4 kCoral{0.95f, 0.36f, 0.4f, 1.0f};
    static constexpr glm::vec4 kOrange{1.0f, 0.6f, 0.2f, 1.0f};
    static constexpr glm::vec4 kGold{1.0f, 0.78f, 0.2f, 1.0f};
    static constexpr glm::vec4 kTeal{0.2f, 0.74f, 0.78f, 1.0f};
    static constexpr glm::vec3 kDuskTop{0.14f, 0.18f, 0.46f};
    static constexpr glm::vec3 kDuskBottom{0.95f, 0.56f, 0.6f};
    // The menu's margin from the screen's edges, reference units.
    static constexpr float kMargin = 40.0f;
};

}  // namespace ui
