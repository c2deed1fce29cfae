#pragma once

#include "scenes/IconPainter.h"

#include <glm/glm.hpp>

#include <string>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core

// One of the screens that cover the level: complete, failed, paused.
struct PanelDesign {
    struct Action {
        std::string name;  // the button object's name
        std::string label;
        std::string operation;  // "GameManager.next"
        IconPainter::Icon icon;
        glm::vec4 colour;
    };
    std::string name;  // the panel object's name
    std::string title;
    std::string subtitle;  // none when empty
    glm::vec4 accent{1.0f};
    bool stars = false;
    std::vector<Action> actions;
    // A softer line under the subtitle; none when empty.
    std::string note;
    // Rows of a name and a value ("Results/Row<i>/Name", ".../Value"), empty until a script
    // fills them.
    int resultRows = 0;
};

// Height of one results row, spacing included, in reference pixels.
inline constexpr float kPanelResultRow = 58.0f;

// A hidden full-screen panel under the canvas: the game dimmed behind a big rounded card
// ("Card") with a coloured title band, a line of text ("Subtitle"), the results rows and a row
// of buttons bound to `gameManager`. The card is as tall as all of its rows; the buttons keep
// to its foot if it changes height.
core::GameObject& buildLevelPanel(core::Engine& engine, core::GameObject& canvas, const PanelDesign& design,
                                  core::GameObject& gameManager);
