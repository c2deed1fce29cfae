#pragma once

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace ui {
class Button;
}

// The run's one music object: the music manager, the player and its panel (hidden), made by
// the first scene that needs it and kept across scene loads; later scenes find it again.
class MusicObject {
public:
    static core::GameObject& ensure(core::Engine& engine);
    // A button filling `spot` that shows and hides the music panel.
    static ui::Button& panelButton(core::Engine& engine, core::GameObject& spot);
};
