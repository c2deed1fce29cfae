#pragma once

namespace core {
class Engine;
class Scene;
}  // namespace core

// A scene that shows off the renderer: sky, fog, lit boxes and cylinders on a ground plane
// (one with a checker texture, one see-through), falling snow, and an overlay with a title,
// an icon, a button, a slider and a health bar. Register it as a scene builder:
//   engine.scenes().registerScene(0, "Showcase", buildShowcaseScene);
// Objects the tests read: "Main Camera", "Snow", "Canvas/Title", "Canvas/Play Button",
// "Canvas/Volume Panel/Volume Slider", "Canvas/Health Bar/Fill".
void buildShowcaseScene(core::Engine& engine, core::Scene& scene);
