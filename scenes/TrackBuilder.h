#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core
namespace render {
class Material;
}

class Track;

// Colours of one environment's tracks.
struct TrackLook {
    glm::vec4 road{0.36f, 0.38f, 0.45f, 1.0f};
    glm::vec4 edge{0.95f, 0.95f, 0.97f, 1.0f};
    glm::vec4 wall{0.93f, 0.33f, 0.30f, 1.0f};
    glm::vec4 flag{1.0f, 0.80f, 0.15f, 1.0f};
    glm::vec4 checkpoint{0.25f, 0.65f, 1.0f, 1.0f};
    glm::vec4 pickup{0.30f, 0.90f, 0.45f, 1.0f};
    glm::vec4 finish{0.98f, 0.98f, 0.98f, 1.0f};
};

// The road as a strip of quads along the centre line, `halfWidth` either side, at height y.
struct RoadStrip {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;
};
RoadStrip roadStrip(const Track& track, float halfWidth, float y);

// Builds one level's track object from its data, under `parent`:
//   child 0          "Spawn": where the car starts, facing along the line
//   "Road"           the road surface; once shown it carries the cars (see TrackEdges)
//   "Respawn"        untagged marks (RespawnMark) on the line where a car is put back
//   "Wall"           solid boxes tagged "wall" at the road's edge
//   "Flag"           gates across the road, trigger volumes tagged "flag"
//   "Checkpoint"     gates tagged "checkpoint"
//   "Health"         pickups on the line tagged "health"
//   "Finish"         the gate tagged "finish" at the end; its child 0's child 0 is the
//                    success marker, hidden until the level is won
// and a TrackEdges, which adds the road's collider and the barriers when the track is first
// shown. The track object itself starts hidden; the level run shows the one it needs.
core::GameObject& buildTrack(core::Engine& engine, const Track& track, const TrackLook& look, core::GameObject& parent);
