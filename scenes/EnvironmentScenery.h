#pragma once

#include <memory>
#include <string>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace render {
class SkyMaterial;
}

struct Look;
class Track;

// An environment's scenery, hidden, under the scene root:
//   child 0   "Spawn": where the car starts when no level is chosen
//   "Ground"  a large ground plane in the environment's colours, with soft patches
// with a SceneryLook that sets the scene's light and fog when the scenery is shown, and a
// PropScatter that then decorates the land beside `tracks` (the environment's tracks, any of
// which may be shown over this scenery) without ever touching their roads.
core::GameObject& buildEnvironmentScenery(core::Engine& engine, const std::string& name, const Look& look,
                                          const std::vector<const Track*>& tracks,
                                          std::shared_ptr<render::SkyMaterial> daySky,
                                          std::shared_ptr<render::SkyMaterial> duskSky);
