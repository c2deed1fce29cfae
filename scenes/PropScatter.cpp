/*
 * Fills the land around the tracks with props and sets distant landforms around it, all from one
 * seeded random stream. scatter files the road segments in a RoadMap, then offers spots along the
 * tracks and over the open land; a spot must pass the road margin and then claim its cells in
 * Spacing. An accepted prop goes into its patch twice under the same frame, its shapes into a
 * MeshBatch and its bulk into a PatchBulk. The patches then become objects with a mesh and
 * colliders, and addFar follows with the same roads and generator.
 */
#include "scenes/PropScatter.h"

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/physics/CompoundCollider.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scenes/MeshBatch.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace {

using Shape = MeshBatch::Shape;

constexpr float kRoadClearance = PropScatter::kRoadClearance;
// No prop is wider than this, so a road's keep-out need only be filed this much further out.
constexpr float kLargestProp = 12.0f;
// Side of a square patch of land. A smaller one culls more finely but makes more meshes and
// bodies.
constexpr float kChunk = 200.0f;
constexpr float kLandNear = PropScatter::kLandNear;
constexpr float kLandFar = PropScatter::kLandFar;

glm::quat yaw(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
// A positive pitch swings +Y towards +Z and +Z downwards: it lays the snowman's nose forward and
// makes the palm's leaves droop.
glm::quat pitch(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
// A positive roll swings +Y towards -X, which is why the palm passes its lean negated to tilt
// towards +X.
glm::quat roll(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1)); }

std::int64_t cellKey(int i, int j) {
    // Puts i in the high 32 bits and j in the low ones. Going through uint32 keeps a negative j
    // from extending its sign over i: -1 fills the low half and leaves the high half alone.
    return (static_cast<std::int64_t>(i) << 32) ^ static_cast<std::int64_t>(static_cast<std::uint32_t>(j));
}

// Every road's centre-line segments with how far props must keep from them, filed in a grid so
// a placement looks only at the segments near it.
struct RoadMap {
    struct Segment {
        glm::vec2 a;
        glm::vec2 b;
        float keepOut;
    };
    static constexpr float kCell = 24.0f;
    std::vector<Segment> segments;
    std::unordered_map<std::int64_t, std::vector<std::uint32_t>> cells;

    // Files each segment in all the cells its bounding box touches once widened by the keep-out
    // and kLargestProp. That widening lets margin look in one cell only: a segment whose keep-out
    // lies within 12 of a point is listed in the point's own cell.
    void add(const Track& t) {
        const float keepOut = t.width * 0.5f + kRoadClearance;
        for (std::size_t i = 1; i < t.line.size(); ++i) {
            const auto index = static_cast<std::uint32_t>(segments.size());
            segments.push_back({t.line[i - 1], t.line[i], keepOut});
            const glm::vec2 lo = glm::min(t.line[i - 1], t.line[i]) - glm::vec2(keepOut + kLargestProp);
            const glm::vec2 hi = glm::max(t.line[i - 1], t.line[i]) + glm::vec2(keepOut + kLargestProp);
            for (int x = static_cast<int>(std::floor(lo.x / kCell)); x <= static_cast<int>(std::floor(hi.x / kCell));
                 ++x)
                for (int z = static_cast<int>(std::floor(lo.y / kCell));
                     z <= static_cast<int>(std::floor(hi.y / kCell)); ++z)
                    cells[cellKey(x, z)].push_back(index);
        }
    }

    // How far a point is outside every road's keep-out (negative inside one).
    float margin(glm::vec2 p) const {
        // floor rather than a plain cast, as in add, so that cells on both sides of zero stay
        // distinct.
        const auto it =
            cells.find(cellKey(static_cast<int>(std::floor(p.x / kCell)), static_cast<int>(std::floor(p.y / kCell))));
        // A cell with no entry has no keep-out within 12 of it. The result is capped at that
        // figure, since roads further off may not be filed here.
        if (it == cells.end()) return kLargestProp;
        float best = kLargestProp;
        for (std::uint32_t i : it->second) {
            const Segment& s = segments[i];
            const glm::vec2 ab = s.b - s.a;
            const float len2 = glm::dot(ab, ab);
            // Position along the segment of the point nearest to p, held to its ends. A segment of
            // zero length is treated as the point a, which avoids dividing by zero.
            const float t = len2 > 0.0f ? std::clamp(glm::dot(p - s.a, ab) / len2, 0.0f, 1.0f) : 0.0f;
            // A point 10 from the centre line with a keep-out of 7 has a margin of 3: room for a
            // pine reaching 2.3, not for a palm reaching 5.
            best = std::min(best, glm::length(p - (s.a + ab * t)) - s.keepOut);
        }
        return best;
    }
};

// Keeps props from growing into each other.
struct Spacing {
    static constexpr float kCell = 3.5f;
    std::unordered_set<std::int64_t> taken;

    // Takes a square block of cells around the point, or refuses if one of them is taken. Spacing
    // therefore goes by whole cells, not by exact distance.
    bool claim(glm::vec2 p, float radius) {
        // Cells taken on each side of the middle one: a radius of 2.3 gives 0, a single cell; 5
        // gives 1, a block of 3 by 3; 7.5 gives 2, a block of 5 by 5.
        const int r = std::max(0, static_cast<int>(std::ceil(radius / kCell)) - 1);
        const int cx = static_cast<int>(std::floor(p.x / kCell));
        const int cz = static_cast<int>(std::floor(p.y / kCell));
        // The whole block is checked before any of it is marked, so a refused prop leaves no cells
        // behind.
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z)
                if (taken.count(cellKey(x, z))) return false;
        for (int x = cx - r; x <= cx + r; ++x)
            for (int z = cz - r; z <= cz + r; ++z) taken.insert(cellKey(x, z));
        return true;
    }
};

glm::vec4 tone(glm::vec3 c, core::Random& rng, float spread = 0.07f) {
    // One factor for all three channels changes the brightness and, short of the clamp, not the
    // hue. The default spread gives 0.93 to 1.07.
    const float k = rng.range(1.0f - spread, 1.0f + spread);
    return {glm::clamp(c * k, glm::vec3(0.0f), glm::vec3(1.0f)), 1.0f};
}

glm::vec4 solid(glm::vec3 c) { return {c, 1.0f}; }

// How far each prop reaches from its foot at scale 1, so none grows onto a road.
float radiusOf(Prop p) {
    // Keep each reach times the largest scale used, 1.5, within kLargestProp. RoadMap::margin
    // never returns more than 12, so a prop reaching further would be refused everywhere. The palm
    // comes to 7.5.
    switch (p) {
    case Prop::Pine: return 2.3f;
    case Prop::Snowman: return 1.3f;
    case Prop::IceRock: return 2.0f;
    case Prop::Palm: return 5.0f;
    case Prop::Bush: return 1.7f;
    case Prop::Broadleaf: return 3.4f;
    case Prop::Flowers: return 1.0f;
    case Prop::Saguaro: return 1.6f;
    case Prop::BarrelCactus: return 1.3f;
    case Prop::DesertRock: return 2.4f;
    case Prop::DryBush: return 1.2f;
    }
    return 2.0f;
}

// A prop's solid bulk in its own frame (foot at the origin, scale 1): what a car runs into
// and what the chase camera stays out of. Flowers and dry bushes are driven through.
struct Bulk {
    enum Kind { Sphere, Capsule } kind;
    glm::vec3 centre;
    float radius;
    float height = 0.0f;  // capsules, tip to tip
};

std::vector<Bulk> bulkOf(Prop p) {
    switch (p) {
    // A capsule's centre is at half its height, so it stands on the ground: this one runs from 0
    // to 7.4.
    case Prop::Pine: return {{Bulk::Capsule, {0, 3.7f, 0}, 2.0f, 7.4f}};
    case Prop::Snowman: return {{Bulk::Capsule, {0, 1.8f, 0}, 0.85f, 3.6f}};
    case Prop::IceRock: return {{Bulk::Sphere, {0, 0.2f, 0}, 1.35f}};
    // The crown's sphere is off to +X because the trunk curves that way. With a middling bend of
    // 5, palm ends its trunk near (1.31, 6.60).
    case Prop::Palm: return {{Bulk::Capsule, {0.4f, 3.3f, 0}, 0.45f, 6.6f}, {Bulk::Sphere, {1.3f, 6.5f, 0}, 2.3f}};
    case Prop::Bush: return {{Bulk::Sphere, {0, 0.6f, 0}, 1.15f}};
    case Prop::Broadleaf: return {{Bulk::Capsule, {0, 2.0f, 0}, 0.4f, 4.0f}, {Bulk::Sphere, {0, 5.0f, 0}, 2.7f}};
    case Prop::Saguaro: return {{Bulk::Capsule, {0, 2.8f, 0}, 1.0f, 5.6f}};
    case Prop::BarrelCactus: return {{Bulk::Sphere, {0, 0.5f, 0}, 0.75f}};
    case Prop::DesertRock: return {{Bulk::Sphere, {0, 0.4f, 0}, 1.6f}};
    case Prop::Flowers:
    case Prop::DryBush: return {};
    }
    return {};
}

// The colliders of one patch of land, added to its object once it exists.
struct PatchBulk {
    struct Placed {
        Bulk bulk;
        glm::vec3 centre;
        float scale;
    };
    std::vector<Placed> parts;

    void add(Prop prop, const glm::mat4& frame, float scale) {
        // The frame holds the scale, so the centre comes out scaled and in place, while radius and
        // height wait for attach. The rotation can be dropped because the frame turns about the
        // vertical axis only, which changes neither a sphere nor an upright capsule.
        for (const Bulk& b : bulkOf(prop)) parts.push_back({b, glm::vec3(frame * glm::vec4(b.centre, 1.0f)), scale});
    }
    void attach(core::GameObject& o) const {
        auto& solid = o.addComponent<physics::CompoundCollider>();
        for (const Placed& p : parts) {
            const float r = p.bulk.radius * p.scale;
            if (p.bulk.kind == Bulk::Sphere) {
                solid.addSphere(p.centre, r);
            } else {
                // A capsule cannot be shorter than its two round ends, hence the lower limit of
                // twice the radius.
                solid.addCapsule(p.centre, r, std::max(p.bulk.height * p.scale, 2.0f * r));
            }
        }
    }
};

void pine(MeshBatch& b, const Look& l, core::Random& rng) {
    b.add(Shape::Cylinder, {0, 1.0f, 0}, {0.55f, 2.0f, 0.55f}, tone(l.trunk, rng));
    // Drawn once so that the three tiers share a green; lift then brightens them upwards by 1.0,
    // 1.06 and 1.12.
    const glm::vec4 green = tone(l.leaves, rng, 0.12f);
    struct Tier {
        float y, width, height;
    };
    // The tiers overlap, running from 1.2 to 4.6, 3.1 to 6.1 and 4.9 to 7.5, and the lowest hides
    // the trunk's top at 2.0.
    const Tier tiers[] = {{2.9f, 4.4f, 3.4f}, {4.6f, 3.4f, 3.0f}, {6.2f, 2.4f, 2.6f}};
    for (int i = 0; i < 3; ++i) {
        const Tier& t = tiers[i];
        const float lift = 1.0f + 0.06f * static_cast<float>(i);
        b.add(Shape::Cone, {0, t.y, 0}, {t.width, t.height, t.width}, glm::vec4(glm::vec3(green) * lift, 1.0f),
              yaw(rng.range(0.0f, 40.0f)));
        // Snow resting on the upper half of each tier.
        b.add(Shape::Cone, {0, t.y + t.height * 0.27f, 0}, {t.width * 0.56f, t.height * 0.48f, t.width * 0.56f},
              solid(l.highlight), yaw(rng.range(0.0f, 40.0f)));
    }
}

void snowman(MeshBatch& b, const Look& l, core::Random& rng) {
    const glm::vec4 white = solid(l.highlight);
    const glm::vec4 coal{0.12f, 0.13f, 0.16f, 1.0f};
    b.add(Shape::Sphere, {0, 0.75f, 0}, glm::vec3(1.6f), white);
    b.add(Shape::Sphere, {0, 1.9f, 0}, glm::vec3(1.15f), white);
    b.add(Shape::Sphere, {0, 2.8f, 0}, glm::vec3(0.8f), white);
    // The nose runs from 0.3 to 0.8 forward, so its base is sunk in the head, whose radius is 0.4.
    b.add(Shape::Cone, {0, 2.8f, 0.55f}, {0.16f, 0.5f, 0.16f}, {1.0f, 0.55f, 0.15f, 1.0f}, pitch(90.0f));
    b.add(Shape::Sphere, {0.15f, 2.93f, 0.33f}, glm::vec3(0.11f), coal);
    b.add(Shape::Sphere, {-0.15f, 2.93f, 0.33f}, glm::vec3(0.11f), coal);
    b.add(Shape::Cylinder, {0, 2.35f, 0}, {0.95f, 0.2f, 0.95f}, tone(l.accent, rng));
    b.add(Shape::Cylinder, {0, 3.12f, 0}, {0.95f, 0.06f, 0.95f}, coal);
    b.add(Shape::Cylinder, {0, 3.38f, 0}, {0.6f, 0.5f, 0.6f}, coal);
    // The side flips both the offset and the roll, which makes the arms mirror images.
    for (float side : {-1.0f, 1.0f})
        b.add(Shape::Cylinder, {side * 0.8f, 2.1f, 0}, {0.07f, 1.1f, 0.07f}, solid(l.trunk), roll(side * 55.0f));
}

void iceRock(MeshBatch& b, const Look& l, core::Random& rng) {
    b.add(Shape::Sphere, {0, 0.45f, 0}, {2.6f, 1.5f, 2.2f}, tone(l.rock, rng), yaw(rng.range(0.0f, 180.0f)));
    b.add(Shape::Sphere, {1.1f, 0.3f, 0.6f}, {1.6f, 1.0f, 1.5f}, tone(l.rock, rng, 0.12f));
    b.add(Shape::Sphere, {-0.9f, 0.25f, -0.5f}, {1.3f, 0.8f, 1.2f}, tone(l.rock, rng, 0.12f));
    b.add(Shape::Sphere, {0, 0.98f, 0}, {2.0f, 0.55f, 1.7f}, solid(l.highlight));
}

void palm(MeshBatch& b, const Look& l, core::Random& rng) {
    // A trunk of short pieces, each leaning a little further, so it curves.
    glm::vec3 at{0.0f};
    float lean = 0.0f;
    // The largest bend, 7, puts the crown about 1.8 from the foot, and the leaves reach about 2.9
    // further. Together they stay within the palm's 5 in radiusOf, so raise that if either grows.
    const float bend = rng.range(3.0f, 7.0f);
    const glm::vec4 bark = tone(l.trunk, rng);
    for (int i = 0; i < 4; ++i) {
        const float length = 1.7f;
        const glm::vec3 dir{std::sin(glm::radians(lean)), std::cos(glm::radians(lean)), 0.0f};
        const float width = 0.48f - 0.045f * static_cast<float>(i);
        // The extra 0.05 of length closes the gaps where two pieces meet at an angle.
        b.add(Shape::Cylinder, at + dir * (length * 0.5f), {width, length + 0.05f, width},
              i % 2 ? bark : glm::vec4(glm::vec3(bark) * 0.88f, 1.0f), roll(-lean));
        at += dir * length;
        lean += bend * 1.5f;
    }
    const glm::vec4 green = tone(l.leaves, rng, 0.1f);
    const int leaves = 7;
    const float turn = rng.range(0.0f, 50.0f);
    for (int i = 0; i < leaves; ++i) {
        const float heading = turn + 360.0f * static_cast<float>(i) / static_cast<float>(leaves);
        const glm::quat r = yaw(heading) * pitch(28.0f + rng.range(-6.0f, 10.0f));
        // Slightly less than half the leaf's length of 3.2, so its inner end starts just behind
        // the trunk's tip and leaves no gap.
        const glm::vec3 out = r * glm::vec3(0, 0, 1.55f);
        b.add(Shape::Box, at + out, {0.85f, 0.08f, 3.2f}, glm::vec4(glm::vec3(green) * (i % 2 ? 1.0f : 1.12f), 1.0f),
              r);
    }
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 o = yaw(180.0f * static_cast<float>(i)) * glm::vec3(0, 0, 0.26f);
        b.add(Shape::Sphere, at + o - glm::vec3(0, 0.3f, 0), glm::vec3(0.36f), {0.45f, 0.30f, 0.16f, 1.0f});
    }
}

void bush(MeshBatch& b, const Look& l, core::Random& rng) {
    const glm::vec3 parts[4][2] = {{{0, 0.7f, 0}, {1.9f, 1.5f, 1.9f}},
                                   {{0.9f, 0.5f, 0.3f}, {1.3f, 1.1f, 1.3f}},
                                   {{-0.8f, 0.45f, -0.2f}, {1.2f, 1.0f, 1.2f}},
                                   {{0.1f, 0.4f, -0.9f}, {1.1f, 0.9f, 1.1f}}};
    for (const auto& p : parts) b.add(Shape::Sphere, p[0], p[1], tone(l.leaves, rng, 0.15f));
    // A couple of blossoms on top.
    for (int i = 0; i < 2; ++i) {
        const glm::vec3 o = yaw(rng.range(0.0f, 360.0f)) * glm::vec3(0, 0, rng.range(0.3f, 0.8f));
        b.add(Shape::Sphere, o + glm::vec3(0, 1.35f, 0), glm::vec3(0.28f), solid(i % 2 ? l.accent : l.highlight));
    }
}

void broadleaf(MeshBatch& b, const Look& l, core::Random& rng) {
    b.add(Shape::Cylinder, {0, 2.0f, 0}, {0.7f, 4.0f, 0.7f}, tone(l.trunk, rng));
    const glm::vec3 canopy = l.leaves * 0.82f;
    b.add(Shape::Sphere, {0, 5.2f, 0}, {5.0f, 3.6f, 5.0f}, tone(canopy, rng, 0.1f));
    b.add(Shape::Sphere, {1.6f, 4.6f, 0.8f}, {3.4f, 2.6f, 3.4f}, tone(canopy, rng, 0.12f));
    b.add(Shape::Sphere, {-1.5f, 4.7f, -0.6f}, {3.2f, 2.5f, 3.2f}, tone(canopy, rng, 0.12f));
}

void flowers(MeshBatch& b, const Look& l, core::Random& rng) {
    b.add(Shape::Sphere, {0, 0.25f, 0}, {1.6f, 0.6f, 1.6f}, tone(l.leaves, rng));
    for (int i = 0; i < 5; ++i) {
        // Stems are 72 degrees apart with up to 30 of jitter, so neighbours stay at least 42
        // degrees apart.
        const glm::vec3 o =
            yaw(72.0f * static_cast<float>(i) + rng.range(0.0f, 30.0f)) * glm::vec3(0, 0, rng.range(0.2f, 0.8f));
        const float h = rng.range(0.6f, 1.1f);
        b.add(Shape::Box, o + glm::vec3(0, h * 0.5f, 0), {0.06f, h, 0.06f}, solid(l.leaves * 0.8f));
        const glm::vec3 petal = i % 3 == 0 ? l.highlight : i % 3 == 1 ? l.accent : glm::vec3(1.0f, 0.97f, 0.92f);
        b.add(Shape::Sphere, o + glm::vec3(0, h, 0), glm::vec3(0.34f), solid(petal));
    }
}

void saguaro(MeshBatch& b, const Look& l, core::Random& rng) {
    const glm::vec4 green = tone(l.leaves, rng, 0.1f);
    // The collider in bulkOf has a fixed height of 5.6, the top of this range. A taller cactus
    // would stick out above it.
    const float h = rng.range(4.0f, 5.6f);
    b.add(Shape::Cylinder, {0, h * 0.5f, 0}, {0.9f, h, 0.9f}, green);
    b.add(Shape::Sphere, {0, h, 0}, glm::vec3(0.9f), green);
    // Arms: out, then up.
    const int arms = 1 + rng.range(0, 2);
    for (int i = 0; i < arms; ++i) {
        const float side = i == 0 ? 1.0f : -1.0f;
        const float y = h * (i == 0 ? 0.45f : 0.58f);
        const float up = rng.range(1.0f, 1.8f);
        // Laid on its side, this piece runs from 0.3 to 1.2 off the axis: it starts inside the
        // trunk, whose radius is 0.45, and ends on the axis of the upright piece.
        b.add(Shape::Cylinder, {side * 0.75f, y, 0}, {0.55f, 0.9f, 0.55f}, green, roll(90.0f));
        b.add(Shape::Cylinder, {side * 1.2f, y + up * 0.5f, 0}, {0.55f, up, 0.55f}, green);
        b.add(Shape::Sphere, {side * 1.2f, y + up, 0}, glm::vec3(0.55f), green);
    }
    if (rng.value() < 0.5f) b.add(Shape::Sphere, {0, h + 0.45f, 0}, glm::vec3(0.3f), solid(l.highlight));
}

void barrelCactus(MeshBatch& b, const Look& l, core::Random& rng) {
    const int count = 2 + rng.range(0, 2);
    for (int i = 0; i < count; ++i) {
        // The first one stands on the foot at full size; the others are smaller and sit 0.8 away
        // in random directions.
        const glm::vec3 o = i == 0 ? glm::vec3(0.0f) : yaw(rng.range(0.0f, 360.0f)) * glm::vec3(0, 0, 0.8f);
        const float s = i == 0 ? 1.1f : rng.range(0.55f, 0.8f);
        b.add(Shape::Sphere, o + glm::vec3(0, 0.45f * s, 0), {s, s * 0.95f, s}, tone(l.leaves * 1.1f, rng, 0.1f));
        b.add(Shape::Sphere, o + glm::vec3(0, 0.92f * s, 0), glm::vec3(0.22f * s + 0.08f), solid(l.highlight));
    }
}

void desertRock(MeshBatch& b, const Look& l, core::Random& rng) {
    b.add(Shape::Box, {0, 0.65f, 0}, {3.0f, 1.4f, 2.4f}, tone(l.rock, rng), yaw(rng.range(0.0f, 90.0f)) * roll(4.0f));
    b.add(Shape::Box, {0.3f, 1.6f, 0.1f}, {2.0f, 0.8f, 1.7f}, tone(l.farStripe, rng), yaw(rng.range(0.0f, 90.0f)));
    b.add(Shape::Sphere, {1.6f, 0.35f, 0.8f}, {1.2f, 0.8f, 1.1f}, tone(l.rock * 0.9f, rng));
}

void dryBush(MeshBatch& b, const Look& l, core::Random& rng) {
    const glm::vec3 dry = glm::mix(l.trunk, l.leaves, 0.35f);
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 o = yaw(90.0f * static_cast<float>(i)) * glm::vec3(0, 0, rng.range(0.2f, 0.6f));
        b.add(Shape::Sphere, o + glm::vec3(0, 0.4f, 0), glm::vec3(rng.range(0.6f, 0.95f)), tone(dry, rng, 0.12f));
    }
}

void addProp(MeshBatch& b, Prop p, const Look& l, core::Random& rng) {
    // Shapes are added around the origin, so the caller sets the batch's frame first. A new Prop
    // needs a case here and in radiusOf and bulkOf.
    switch (p) {
    case Prop::Pine: return pine(b, l, rng);
    case Prop::Snowman: return snowman(b, l, rng);
    case Prop::IceRock: return iceRock(b, l, rng);
    case Prop::Palm: return palm(b, l, rng);
    case Prop::Bush: return bush(b, l, rng);
    case Prop::Broadleaf: return broadleaf(b, l, rng);
    case Prop::Flowers: return flowers(b, l, rng);
    case Prop::Saguaro: return saguaro(b, l, rng);
    case Prop::BarrelCactus: return barrelCactus(b, l, rng);
    case Prop::DesertRock: return desertRock(b, l, rng);
    case Prop::DryBush: return dryBush(b, l, rng);
    }
}

Prop pick(const Look& l, core::Random& rng) {
    // Weighted choice: r falls somewhere in the sum of the weights, and the prop whose share uses
    // it up is taken. With weights 3 and 1 and r at 3.5, the first leaves 0.5 and the second is
    // picked. Negative weights count as zero.
    float total = 0.0f;
    for (float w : l.weights) total += std::max(0.0f, w);
    float r = rng.range(0.0f, total);
    for (std::size_t i = 0; i < l.props.size(); ++i) {
        // Weights are read by the prop's index, so the two lists must line up.
        r -= std::max(0.0f, l.weights[i]);
        if (r <= 0.0f) return l.props[i];
    }
    // Reached when rounding leaves a little of r over. It needs at least one prop in the look.
    return l.props[0];
}

// Mountains, hills or mesas along both sides and at both ends, far out in the fog.
// Each gets a collider of its bulk on `bodies`, so the camera never ends up inside one.
void addFar(MeshBatch& b, const Look& l, core::Random& rng, const RoadMap& roads, physics::CompoundCollider& bodies) {
    const auto place = [&](glm::vec2 p, float radius) {
        // The margin is capped at 12, so comparing it with a radius of 40 or more would refuse
        // every spot. The centre has to be 12 clear of the keep-outs.
        if (roads.margin(p) < std::min(radius, kLargestProp)) return;
        const float height = radius * rng.range(0.55f, 1.0f);
        b.setFrame(glm::translate(glm::mat4(1.0f), glm::vec3(p.x, 0.0f, p.y)));
        const float spin = rng.range(0.0f, 360.0f);
        if (l.farAreMesas) {
            // The same halving is done for the drawn mesa below; change both together or the
            // collider's height no longer fits.
            const float h = height * 0.5f;
            bodies.addBox({p.x, h * 0.5f, p.y}, {radius * 1.9f, h, radius * 1.6f}, yaw(spin));
        } else {
            // Centred on the ground, so half of it is below: a radius of 80 gives a dome 60 high.
            bodies.addSphere({p.x, 0.0f, p.y}, radius * 0.75f);
        }
        if (l.farAreMesas) {
            const float h = height * 0.5f;
            b.add(Shape::Cylinder, {0, h * 0.5f, 0}, {radius * 2.0f, h, radius * 1.7f}, tone(l.far, rng, 0.05f),
                  yaw(spin));
            // The stripes are a little wider than the mesa, 2.03 against 2.0, so they show on its
            // surface instead of being buried in it.
            b.add(Shape::Cylinder, {0, h * 0.62f, 0}, {radius * 2.03f, h * 0.12f, radius * 1.73f}, solid(l.farStripe),
                  yaw(spin));
            b.add(Shape::Cylinder, {0, h * 0.3f, 0}, {radius * 2.03f, h * 0.08f, radius * 1.73f}, solid(l.farStripe),
                  yaw(spin));
        } else if (l.environment == "jungle") {
            // Half of this is underground as well: a height of 50 shows as a hill of 32.5.
            b.add(Shape::Sphere, {0, 0, 0}, {radius * 2.2f, height * 1.3f, radius * 1.8f}, tone(l.far, rng, 0.08f),
                  yaw(spin));
        } else {
            b.add(Shape::Cone, {0, height * 0.5f, 0}, {radius * 2.0f, height, radius * 2.0f},
                  tone(l.farStripe, rng, 0.05f), yaw(spin));
            // The cap starts at 0.575 of the height, where the mountain is 0.85 of the radius
            // wide. At 0.86 it lies just outside the slope, and it ends a hair above the peak.
            b.add(Shape::Cone, {0, height * 0.79f, 0}, {radius * 0.86f, height * 0.43f, radius * 0.86f}, solid(l.far),
                  yaw(spin));
        }
    };
    for (float z = kLandNear + 200.0f; z < kLandFar - 150.0f; z += rng.range(80.0f, 130.0f)) {
        for (float side : {-1.0f, 1.0f}) {
            const float radius = rng.range(40.0f, 85.0f);
            // Larger ones are set further out. A radius of 85 has its centre at least 120 + 68 =
            // 188 from the middle, so its inner edge stays 103 away.
            place({side * (120.0f + radius * 0.8f + rng.range(0.0f, 90.0f)), z + rng.range(-30.0f, 30.0f)}, radius);
        }
    }
    for (float x = -350.0f; x <= 350.0f; x += rng.range(110.0f, 160.0f)) {
        place({x, kLandNear + 150.0f + rng.range(0.0f, 80.0f)}, rng.range(50.0f, 90.0f));
        place({x, 2000.0f + rng.range(0.0f, 150.0f)}, rng.range(50.0f, 90.0f));
    }
    // Puts the batch back to the identity, so shapes added later are not shifted to the last
    // landform.
    b.setFrame(glm::mat4(1.0f));
}

}  // namespace

void PropScatter::scatter() {
    // A second call would lay another set of meshes and colliders over the first.
    if (scattered_) return;
    scattered_ = true;
    core::Engine& e = engine();

    // The seed comes from the environment's name, so a given name starts the same sequence of
    // random numbers. The draws share one stream: adding or removing one changes what comes after
    // it.
    std::uint32_t seed = 17;
    for (char c : look.environment) seed = seed * 31u + static_cast<unsigned char>(c);
    core::Random rng(seed);

    // All the roads are filed before anything is placed, because a prop beside one track must keep
    // off the others too.
    RoadMap roads;
    for (const Track& t : tracks)
        if (t.line.size() >= 2) roads.add(t);

    // Props in patches of land, each patch one mesh, so the renderer culls what is off screen.
    std::map<std::pair<int, int>, MeshBatch> patches;
    // Uses the same keys as patches, so that a patch's colliders can be found when its object is
    // made.
    std::map<std::pair<int, int>, PatchBulk> bulks;
    Spacing spacing;
    const auto tryPlace = [&](glm::vec2 p, Prop prop, float scale) {
        const float radius = radiusOf(prop) * scale;
        // The order matters: claim marks cells as taken, so it must run only for a spot that is
        // already clear of the roads.
        if (roads.margin(p) < radius || !spacing.claim(p, radius)) return;
        // floor keeps the patches on both sides of zero apart: the point (-30, 450) belongs to
        // patch (-1, 2).
        const std::pair<int, int> key{static_cast<int>(std::floor(p.x / kChunk)),
                                      static_cast<int>(std::floor(p.y / kChunk))};
        MeshBatch& batch = patches.try_emplace(key, MeshBatch::Detail::Coarse).first->second;
        // Applied from right to left: scale and turn about the foot, then move the foot to the
        // spot.
        const glm::mat4 frame = glm::translate(glm::mat4(1.0f), glm::vec3(p.x, 0.0f, p.y)) *
                                glm::mat4_cast(yaw(rng.range(0.0f, 360.0f))) *
                                glm::scale(glm::mat4(1.0f), glm::vec3(scale));
        batch.setFrame(frame);
        addProp(batch, prop, look, rng);
        bulks[key].add(prop, frame, scale);
    };

    // Close to the roads, thick near the edge and thinning out, on both sides of every track.
    for (const Track& t : tracks) {
        if (t.line.size() < 2) continue;
        for (float d = 0.0f; d < t.length(); d += rng.range(8.0f, 14.0f)) {
            const glm::vec2 at = t.pointAt(d);
            const glm::vec2 dir = t.directionAt(d);
            // The direction turned by a quarter, so that s chooses the side of the road.
            const glm::vec2 side{-dir.y, dir.x};
            for (float s : {-1.0f, 1.0f}) {
                const Prop prop = pick(look, rng);
                const float scale = rng.range(0.8f, 1.25f);
                const float u = rng.value();
                // The prop's own reach and 1 unit more put it just clear of this road. Squaring u
                // crowds props near the edge: 0.5 adds 7.5 rather than 15, so about half of them
                // land within that distance.
                const float out = t.width * 0.5f + kRoadClearance + radiusOf(prop) * scale + 1.0f + u * u * 30.0f;
                // The spot is still tested, since a bend or another track may pass close to it.
                tryPlace(at + side * (s * out) + dir * rng.range(-3.0f, 3.0f), prop, scale);
            }
        }
    }
    // Scattered over the land around the roads.
    for (int i = 0; i < 450; ++i) {
        // A refused spot is dropped and not tried again, so 450 is the upper limit, not the number
        // placed.
        const glm::vec2 p{rng.range(-230.0f, 230.0f), rng.range(-200.0f, 1950.0f)};
        tryPlace(p, pick(look, rng), rng.range(0.9f, 1.5f));
    }

    // One white material serves all the meshes, because the colours are given to the batches shape
    // by shape.
    auto white = render::Material::create(glm::vec4(1.0f));
    core::GameObject& propsRoot = e.createObject("Props", &gameObject());
    for (auto& [key, batch] : patches) {
        if (batch.empty()) continue;
        core::GameObject& patch = e.createObject("Patch", &propsRoot);
        // The patch's two indices go into the mesh name, which keeps the names of one
        // environment's patches distinct.
        patch.addComponent<render::MeshRenderer>(
            batch.take(look.environment + "-props-" + std::to_string(key.first) + "-" + std::to_string(key.second)),
            white);
        // One static body per patch, a compound of every prop's bulk in it.
        if (auto it = bulks.find(key); it != bulks.end()) it->second.attach(patch);
    }

    MeshBatch far(MeshBatch::Detail::Coarse);
    core::GameObject& farObject = e.createObject("Far", &gameObject());
    // The generator carries on from where the props left it, so a change to their placing also
    // moves the landforms. The colliders go on this object directly, in the same coordinates as
    // the mesh.
    addFar(far, look, rng, roads, farObject.addComponent<physics::CompoundCollider>());
    if (!far.empty()) farObject.addComponent<render::MeshRenderer>(far.take(look.environment + "-far"), white);
}
