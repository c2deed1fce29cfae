#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace core {
class Engine;
}
namespace ui {
class Button;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace ui

// What the cars and the level run need from the in-level interface.
struct HudLinks {
    core::Ref<core::GameObject> gamePlay;
    core::Ref<core::GameObject> pauseButton;
    // Objective read-outs; each text sits in a hidden container of its own.
    core::Ref<ui::Text> driftText;
    core::Ref<ui::Text> flagText;
    core::Ref<ui::Text> checkpointText;
    // The drift streak (hidden; first child the number) and the objective targets (hidden;
    // first child the target).
    core::Ref<core::GameObject> driftCount;
    core::Ref<core::GameObject> driftObjective;
    core::Ref<core::GameObject> flagObjective;
    core::Ref<core::GameObject> checkObjective;
    core::Ref<ui::Slider> health;
    core::Ref<ui::Slider> steeringWheel;
    core::Ref<ui::Button> leftButton;
    core::Ref<ui::Button> rightButton;
    core::Ref<ui::Button> gasButton;
    core::Ref<ui::Button> brakeButton;
    core::Ref<ui::Button> handbrakeButton;
    core::Ref<core::GameObject> weatherOff;
    core::Ref<core::GameObject> weatherOn;
    // Where the minimap is drawn.
    core::Ref<ui::RectTransform> minimap;
    // The shown car's speed in km/h, the red edge glow of a wall hit, and the button that
    // puts the car back on the road.
    core::Ref<ui::Text> speed;
    core::Ref<ui::Image> wallFlash;
    core::Ref<ui::Button> resetButton;
};

// The in-level interface "game_play" under the canvas, laid out for a phone held either way:
// pause and the reset-to-road button top-left with the objective read-outs under them, the
// health bar top-centre, the minimap top-right with the weather, control and music buttons
// under it, the drift streak and the objective targets in the middle, steering bottom-left,
// pedals bottom-right with the speed above them; behind it all, the wall-hit glow.
// Buttons call the level run on `gameManager`.
HudLinks buildGameplayHud(core::Engine& engine, core::GameObject& canvas, core::GameObject& gameManager);
