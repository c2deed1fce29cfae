#pragma once

namespace core {
class Engine;
class GameObject;
}  // namespace core

struct HudLinks;

// The cars on sale, car 0 the free one.
inline constexpr int kCarCount = 6;

// One car, hidden, under `parent`: a chassis (RigidBody and BoxCollider) driven by a
// VehicleController whose wheels are the children "WheelFL", "WheelFR", "WheelRL", "WheelRR",
// the body, "Fire" (smoke for damage stages 0 to 4, then the flames of a wreck; all hidden)
// and "Marker" (what the minimap shows), with a CarBehavior wired to the interface and the
// drift counter, and a CarRespawn that puts it back on the road. 0 hatch, 1 muscle car, 2 rally wagon, 3 pickup, 4 sports car, 5 kart; an
// index outside 0..5 is logged and builds the hatch.
core::GameObject& buildCar(core::Engine& engine, int index, const HudLinks& hud, core::GameObject& parent);
