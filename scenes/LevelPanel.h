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
        std::string name;       // the button object's name
        std::string label;
        std::string operation;  // "GameManager.next"
        IconPainter::Icon icon;
        glm::vec4 colour;
    };
    std::string name;  // the panel object's name
    std::string title;
    std::string subtitle;
    glm::vec4 accent{1.0f};
    bool stars = false;
    std::vector<Action> actions;
};

// A hidden full-screen panel under the canvas: the game dimmed behind a big rounded card with
// a coloured title band, a line of text and a row of buttons bound to `gameManager`.
core::GameObject& buildLevelPanel(core::Engine& engine, core::GameObject& canvas, const PanelDesign& design,
                                  core::GameObject& gameManager);
