#pragma once

namespace core {
class SceneManager;
}

// The game's scenes by build index: 0 start-up, 1 menu, 2 gameplay.
void registerScenes(core::SceneManager& scenes);
