/*
 * Turns a level's track data into a tree of scene objects: road meshes, walls, gates, pickups and
 * respawn marks. Whatever stands on or beside the road is located by a distance along the centre
 * line, which place turns into a position and heading. buildTrack leaves the tree hidden with a
 * filled-in TrackEdges, whose build finds the Road child by name and calls roadStrip again for the
 * collider. Child order matters in two spots: Spawn must be the track's first child, and a gate's
 * mesh the gate's first child.
 */
#include "scenes/TrackBuilder.h"

#include "game/RespawnMark.h"
#include "game/Track.h"
#include "platform/core/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleEmitter.h"
#include "scenes/MeshBatch.h"
#include "scenes/TrackEdges.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <string>

namespace {

constexpr float kRoadHeight = 0.03f;  // just above the ground, so the two never fight
constexpr float kGateHeight = 4.0f;

glm::vec3 at(glm::vec2 p, float y = 0.0f) { return {p.x, y, p.y}; }

// Facing along the direction of travel: the object's +z follows the line.
glm::quat facing(glm::vec2 direction) {
    // atan2 takes x first because yaw is measured from +z: a direction of {1, 0} gives 90 degrees,
    // which swings +z onto +x.
    return glm::angleAxis(std::atan2(direction.x, direction.y), glm::vec3(0, 1, 0));
}

// To the driver's right: +z forward and +y up put +x on the left.
glm::vec2 rightOf(glm::vec2 direction) { return {-direction.y, direction.x}; }

core::GameObject& place(core::Engine& e, const char* name, core::GameObject& parent, const Track& t, float distance,
                        float sideways = 0.0f) {
    core::GameObject& o = e.createObject(name, &parent);
    const glm::vec2 dir = t.directionAt(distance);
    o.transform().setLocalPosition(at(t.pointAt(distance) + rightOf(dir) * sideways));
    o.transform().setLocalRotation(facing(dir));
    return o;
}

void visual(core::Engine& e, core::GameObject& parent, const char* name, std::shared_ptr<render::Mesh> mesh,
            std::shared_ptr<render::Material> material, glm::vec3 position) {
    core::GameObject& o = e.createObject(name, &parent);
    o.transform().setLocalPosition(position);
    o.addComponent<render::MeshRenderer>(std::move(mesh), std::move(material));
}

// A gate across the road: a trigger the width of the road, with two posts and a banner,
// drawn as one mesh (child 0).
core::GameObject& gate(core::Engine& e, const char* name, const char* tag, core::GameObject& parent, const Track& t,
                       float distance, glm::vec4 colour) {
    core::GameObject& g = place(e, name, parent, t, distance);
    g.setTag(tag);
    auto& trigger = g.addComponent<physics::BoxCollider>();
    trigger.isTrigger = true;
    trigger.size = {t.width + 2.0f, kGateHeight, 2.0f};
    trigger.center = {0.0f, kGateHeight * 0.5f, 0.0f};
    // Posts stand 0.6 outside the road: for a width of 8 they are at 4.6 either side, within the
    // trigger, which reaches 5.
    const float half = t.width * 0.5f + 0.6f;
    const auto post = render::Mesh::cylinder(0.18f, kGateHeight, 10);
    MeshBatch batch;
    for (float side : {1.0f, -1.0f})
        batch.add(*post, glm::translate(glm::mat4(1.0f), {side * half, kGateHeight * 0.5f, 0.0f}), glm::vec4(1.0f));
    batch.add(*render::Mesh::box({2.0f * half, 0.7f, 0.12f}),
              glm::translate(glm::mat4(1.0f), {0.0f, kGateHeight - 0.35f, 0.0f}), glm::vec4(1.0f));
    // This has to stay the gate's first child, since buildTrack takes child(0) of the finish gate
    // to hang the confetti on.
    visual(e, g, "Gate", batch.take("gate"), render::Material::create(colour), glm::vec3(0.0f));
    return g;
}

// One step for about 2 units of road: a length of 101 gives 51 steps. The minimum of 1 keeps the
// divisions by steps valid for a track of zero length. roadStrip and roadMesh both count with it,
// so positions and uvs come out equal in number.
int roadSteps(const Track& t) { return std::max(1, static_cast<int>(std::ceil(t.length() / 2.0f))); }

std::shared_ptr<render::Mesh> roadMesh(const Track& t, float halfWidth, float y, const char* name) {
    RoadStrip strip = roadStrip(t, halfWidth, y);
    std::vector<glm::vec2> uvs;
    const int steps = roadSteps(t);
    for (int i = 0; i <= steps; ++i) {
        const float d = t.length() * static_cast<float>(i) / static_cast<float>(steps);
        uvs.emplace_back(0.0f, d / 8.0f);
        uvs.emplace_back(1.0f, d / 8.0f);
    }
    // Sized before the next statement moves strip.positions away.
    std::vector<glm::vec3> normals(strip.positions.size(), glm::vec3(0, 1, 0));
    return render::Mesh::fromData(name, std::move(strip.positions), std::move(strip.indices), std::move(normals),
                                  std::move(uvs));
}

}  // namespace

RoadStrip roadStrip(const Track& t, float halfWidth, float y) {
    RoadStrip strip;
    const int steps = roadSteps(t);
    for (int i = 0; i <= steps; ++i) {
        const float d = t.length() * static_cast<float>(i) / static_cast<float>(steps);
        const glm::vec2 p = t.pointAt(d);
        const glm::vec2 side = rightOf(t.directionAt(d)) * halfWidth;
        strip.positions.push_back(at(p - side, y));
        strip.positions.push_back(at(p + side, y));
        if (i > 0) {
            const auto b = static_cast<std::uint32_t>(2 * i);
            // Even indices are the left edge, odd ones the right. For i = 1, b is 2 and the quad
            // becomes 0, 1, 2 and 1, 3, 2, wound so both triangles face up like the normals in
            // roadMesh.
            strip.indices.insert(strip.indices.end(), {b - 2, b - 1, b, b - 1, b + 1, b});
        }
    }
    return strip;
}

core::GameObject& buildTrack(core::Engine& e, const Track& t, const TrackLook& look, core::GameObject& parent) {
    core::GameObject& track = e.createObject("Track " + std::to_string(t.level), &parent);
    // Hidden before anything is added: TrackEdges builds once, in onCreate, and its track and look
    // are filled only after addComponent further down. On an active track it could run too early
    // and then refuse to build again.
    track.setActive(false);

    place(e, "Spawn", track, t, Track::kSpawnAt).transform().translate({0.0f, 0.6f, 0.0f});

    core::GameObject& road = e.createObject("Road", &track);
    road.addComponent<render::MeshRenderer>(roadMesh(t, t.width * 0.5f + 0.5f, kRoadHeight, "road-edge"),
                                            render::Material::create(look.edge));
    core::GameObject& surface = e.createObject("Surface", &road);
    // The surface lies 0.01 above the wider strip and hides all but 0.5 on either side, which
    // shows as the edge line.
    surface.addComponent<render::MeshRenderer>(roadMesh(t, t.width * 0.5f, kRoadHeight + 0.01f, "road"),
                                               render::Material::create(look.road));

    // Each wall is its own body; all of them are drawn as one mesh.
    const auto wallMesh = render::Mesh::box({5.0f, 1.1f, 0.9f});
    MeshBatch walls;
    for (const Track::Wall& w : t.walls) {
        core::GameObject& wall = place(e, "Wall", track, t, w.at, static_cast<float>(w.side) * (t.width * 0.5f + 1.2f));
        wall.setTag("wall");
        // Lengthwise along the road.
        wall.transform().rotate({0.0f, 90.0f, 0.0f});
        wall.transform().translate({0.0f, 0.55f, 0.0f});
        wall.addComponent<physics::BoxCollider>().size = {5.0f, 1.1f, 0.9f};
        // Taken after the turn and the lift, since the batch needs the finished placement. The
        // matrix is relative to the track, which fits because the Walls object sits at the track's
        // origin.
        walls.add(*wallMesh, wall.transform().localMatrix(), glm::vec4(1.0f));
    }
    if (!walls.empty())
        visual(e, track, "Walls", walls.take("walls"), render::Material::create(look.wall), glm::vec3(0.0f));

    for (float d : t.flags) gate(e, "Flag", "flag", track, t, d, look.flag);
    for (float d : t.checkpoints) gate(e, "Checkpoint", "checkpoint", track, t, d, look.checkpoint);

    auto pickupMesh = render::Mesh::box({1.2f, 1.2f, 1.2f});
    auto pickupMaterial = render::Material::create(look.pickup);
    pickupMaterial->emission = glm::vec3(look.pickup) * 0.4f;
    for (float d : t.pickups) {
        core::GameObject& p = place(e, "Health", track, t, d);
        p.setTag("health");
        auto& trigger = p.addComponent<physics::BoxCollider>();
        trigger.isTrigger = true;
        trigger.size = {3.0f, 3.0f, 3.0f};
        trigger.center = {0.0f, 1.5f, 0.0f};
        visual(e, p, "Cross", pickupMesh, pickupMaterial, {0.0f, 1.2f, 0.0f});
    }

    for (float d : t.respawnMarks()) {
        core::GameObject& mark = place(e, "Respawn", track, t, d);
        mark.transform().translate({0.0f, 0.6f, 0.0f});
        mark.addComponent<RespawnMark>().along = d;
    }

    auto& edges = track.addComponent<TrackEdges>();
    // A copy, because the edges are built when the track is first shown, which may be long after t
    // is gone.
    edges.track = t;
    edges.look = look;

    // Capped by the line's length and then pulled back 1: a finish of 500 on a 480 long line puts
    // the gate at 479.
    core::GameObject& finish =
        gate(e, "Finish", "finish", track, t, std::min(t.finish, t.length()) - 1.0f, look.finish);
    // Child 0's child 0 is the success marker: confetti from the top of the left post.
    core::GameObject& banner = finish.child(0);
    core::GameObject& confetti = e.createObject("Success", &banner);
    confetti.transform().setLocalPosition({t.width * 0.5f + 0.6f, kGateHeight, 0.0f});
    auto& burst = confetti.addComponent<render::ParticleEmitter>();
    burst.startColor = {1.0f, 0.85f, 0.2f, 1.0f};
    // At 120 a second, each living 2.5 seconds, about 300 pieces are in the air at once.
    burst.rate = 120;
    burst.lifetime = 2.5f;
    burst.startSpeed = 6.0f;
    burst.spread = 0.9f;
    burst.gravity = {0.0f, -4.0f, 0.0f};
    burst.boxSize = {t.width, 0.5f, 0.5f};
    confetti.setActive(false);
    return track;
}
