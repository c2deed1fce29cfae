#include "scenes/TrackEdges.h"

#include "platform/core/Engine.h"
#include "platform/physics/CompoundCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/TriangleMesh.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/MeshBatch.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Blocks per barrier object: each object is one compound body.
constexpr int kBlocksPerPiece = 30;
// Pieces drawn as one mesh (by the first of them): fewer draws, still culled in stretches.
constexpr int kPiecesPerMesh = 2;
// The road collider sits where the drawn road does.
constexpr float kRoadTop = 0.03f;

glm::vec2 rightOf(glm::vec2 direction) { return {-direction.y, direction.x}; }

// The road's direction smoothed over a few metres, so the barrier turns with the bend
// instead of kinking at each vertex of the centre line.
glm::vec2 smoothDirection(const Track& t, float d) {
    const glm::vec2 span = t.pointAt(d + 3.0f) - t.pointAt(d - 3.0f);
    const float len = glm::length(span);
    return len > 1e-4f ? span / len : t.directionAt(d);
}

// One block from a to b (ground plane), into `piece`'s collider and `batch`.
void block(physics::CompoundCollider& piece, MeshBatch& batch, glm::vec2 a, glm::vec2 b, glm::vec4 colour) {
    const glm::vec2 mid = 0.5f * (a + b);
    const glm::vec2 along = b - a;
    const float length = glm::length(along);
    if (length < 0.05f) return;
    // Overlapping a little, so the corners of a bend leave no gap.
    const glm::vec3 size{TrackEdges::kBarrierThickness, TrackEdges::kBarrierHeight,
                         length + TrackEdges::kBarrierThickness};
    const glm::quat turn = glm::angleAxis(std::atan2(along.x, along.y), glm::vec3(0, 1, 0));
    const glm::vec3 centre{mid.x, TrackEdges::kBarrierHeight * 0.5f, mid.y};
    piece.addBox(centre, size, turn);
    batch.add(MeshBatch::Shape::Box, centre, size, colour, turn);
}

}  // namespace

void TrackEdges::build() {
    if (built_) return;
    built_ = true;
    core::Engine& e = engine();
    core::GameObject& trackObject = gameObject();
    if (track.line.size() < 2 || !(track.length() > 1.0f)) return;

    // The road itself, edge lines included: what the wheels call road.
    if (core::GameObject* road = trackObject.findChild("Road")) {
        RoadStrip strip = roadStrip(track, track.width * 0.5f + 0.5f, kRoadTop);
        road->addComponent<physics::MeshCollider>().mesh = std::make_shared<physics::TriangleMesh>(
            std::move(strip.positions), std::move(strip.indices), "road " + std::to_string(track.level));
    }

    // Both edges, blocks of about kBlock metres, alternating two colours like a kerb.
    const glm::vec4 light = look.edge;
    const glm::vec4 dark{glm::vec3(look.road) * 0.55f, 1.0f};
    auto material = render::Material::create(glm::vec4(1.0f));
    core::GameObject& barrier = e.createObject("Barrier", &trackObject);
    const float offset = barrierOffset(track) + kBarrierThickness * 0.5f;
    const int steps = std::max(1, static_cast<int>(std::ceil(track.length() / kBlock)));
    const auto edgePoint = [&](float d, float side) {
        return track.pointAt(d) + rightOf(smoothDirection(track, d)) * (side * offset);
    };
    int piece = 0;
    for (float side : {-1.0f, 1.0f}) {
        MeshBatch batch(MeshBatch::Detail::Coarse);
        core::GameObject* drawnBy = nullptr;
        for (int first = 0; first < steps; first += kBlocksPerPiece) {
            core::GameObject& part = e.createObject("Piece " + std::to_string(piece++), &barrier);
            auto& solid = part.addComponent<physics::CompoundCollider>();
            if (!drawnBy) drawnBy = &part;
            for (int i = first; i < std::min(steps, first + kBlocksPerPiece); ++i) {
                const float d0 = track.length() * static_cast<float>(i) / static_cast<float>(steps);
                const float d1 = track.length() * static_cast<float>(i + 1) / static_cast<float>(steps);
                block(solid, batch, edgePoint(d0, side), edgePoint(d1, side), i % 2 ? dark : light);
            }
            const bool last = first + kBlocksPerPiece >= steps;
            if (last || (first / kBlocksPerPiece + 1) % kPiecesPerMesh == 0) {
                if (!batch.empty()) drawnBy->addComponent<render::MeshRenderer>(batch.take("barrier"), material);
                drawnBy = nullptr;
            }
        }
    }
    // Across the road just behind the start, so the car cannot back off the track's end.
    core::GameObject& cap = e.createObject("Piece " + std::to_string(piece), &barrier);
    MeshBatch batch(MeshBatch::Detail::Coarse);
    const glm::vec2 start = track.pointAt(0.0f) - track.directionAt(0.0f) * 2.0f;
    const glm::vec2 across = rightOf(track.directionAt(0.0f)) * (offset + kBarrierThickness * 0.5f);
    block(cap.addComponent<physics::CompoundCollider>(), batch, start - across, start + across, light);
    cap.addComponent<render::MeshRenderer>(batch.take("barrier-cap"), material);
}
