/*
 * Draws the interface's icons, and a frame, a shadow and an empty cover, from distance formulas
 * instead of image files. For an icon, shapeOf gives the signed distance from a point to the
 * outline, negative inside; cover turns it into soft-edged alpha, strengthOf dims it, and paint
 * makes the white sprite. Shapes combine by one small algebra: min joins two, max(a, -b) cuts b
 * out of a, and abs(d) - t leaves a line of half-width t along the edge. The public methods hand
 * ArtShelf a name and a function that paints the picture; shadow and emptyCover fill their own
 * pixels there.
 */
#include "scenes/IconPainter.h"

#include "platform/ui/Sprite.h"
#include "scenes/ArtShelf.h"
#include "scenes/PixelPainter.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The icon's two units cover these pixels, so one pixel is 2 / 128, about 0.016 units; details
// thinner than that blur away.
constexpr int kIconSize = 128;

// Signed distances in icon units: the icon spans -1..1 on both axes, y down.
float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

// The rounding is taken out of `half` first and added back at the end, so the box keeps its full
// size whatever r is. This needs r no larger than either half side; r equal to the shorter one
// gives a pill, as in the base of cloud.
float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    // Where along the segment the nearest point lies, 0 at a and 1 at b. The clamp makes the ends
    // round, reaching r beyond a and b. The two points must differ, or this divides by zero.
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// A stretch of ring of radius r about c, `half` radians either side of the direction `facing`
// (y down: positive angles turn clockwise), with round ends.
float arc(glm::vec2 p, glm::vec2 c, float r, float facing, float half, float thickness) {
    const glm::vec2 q = p - c;
    float delta = std::atan2(q.y, q.x) - facing;
    // Brings the difference back to within half a turn. Without it an arc facing left would break
    // where atan2 jumps from pi to -pi: facing 180 degrees, a point at -170 gives -350, which
    // becomes 10.
    delta = std::remainder(delta, glm::two_pi<float>());
    if (std::abs(delta) <= half) return std::abs(glm::length(q) - r) - thickness;
    const glm::vec2 a = c + r * glm::vec2(std::cos(facing - half), std::sin(facing - half));
    const glm::vec2 b = c + r * glm::vec2(std::cos(facing + half), std::sin(facing + half));
    return std::min(glm::length(p - a), glm::length(p - b)) - thickness;
}

// An ellipse of half-axes `half`, turned by `angle`; close to a true distance near its edge.
float ellipse(glm::vec2 p, glm::vec2 c, glm::vec2 half, float angle) {
    const float cs = std::cos(angle), sn = std::sin(angle);
    const glm::vec2 d = p - c;
    // Turns the point back by `angle` into the ellipse's own axes. With y down a negative angle
    // raises the right end, as the tilted note heads do.
    const glm::vec2 q{cs * d.x + sn * d.y, -sn * d.x + cs * d.y};
    // k is 1 on the edge, below 1 inside. Scaling by the shorter half-axis brings it roughly to
    // icon units: the centre of a 0.25 by 0.18 ellipse gives -0.18.
    const float k = glm::length(q / half);
    return (k - 1.0f) * std::min(half.x, half.y);
}

// Exact distance to a triangle (negative inside), rounded by r.
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float r = 0.0f) {
    const glm::vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const glm::vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const glm::vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const glm::vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const glm::vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    // The winding of the corners, so they may be given in either order: Play lists them one way
    // round and ArrowLeft the other.
    const float s = e0.x * e2.y - e0.y * e2.x >= 0.0f ? 1.0f : -1.0f;
    // The minimum is taken for each component on its own: x becomes the squared distance to the
    // nearest edge, and y stays positive only if the point is on the inner side of all three.
    // Unlike in roundedBox, r then grows the shape outwards.
    const glm::vec2 d = glm::min(glm::min(glm::vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                          glm::vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                                 glm::vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y >= 0.0f ? 1.0f : -1.0f) - r;
}

// Three puffs on a pill whose flat base, at y 0.31, lies lower than the circles reach.
float cloud(glm::vec2 p) {
    return std::min({circle(p, {-0.36f, -0.02f}, 0.3f), circle(p, {0.04f, -0.22f}, 0.4f),
                     circle(p, {0.42f, 0.0f}, 0.28f), roundedBox(p, {0.03f, 0.14f}, {0.66f, 0.17f}, 0.17f)});
}

// Two arrows chasing each other round a rounded loop.
float loop(glm::vec2 p) {
    // The outline of a box, 0.17 wide, rather than a filled one.
    float ring = std::abs(roundedBox(p, {0.0f, 0.0f}, {0.72f, 0.44f}, 0.32f)) - 0.085f;
    // Gaps ahead of the arrowheads: right of centre on top, left of centre below.
    ring = std::max(ring, -roundedBox(p, {0.2f, -0.44f}, {0.22f, 0.2f}, 0.0f));
    ring = std::max(ring, -roundedBox(p, {-0.2f, 0.44f}, {0.22f, 0.2f}, 0.0f));
    // Joined after the cuts, because the heads lie largely inside the gaps and would be cut away
    // with the ring. The lower half is the upper one turned by half a turn.
    const float heads = std::min(triangle(p, {-0.06f, -0.68f}, {-0.06f, -0.2f}, {0.3f, -0.44f}, 0.02f),
                                 triangle(p, {0.06f, 0.68f}, {0.06f, 0.2f}, {-0.3f, 0.44f}, 0.02f));
    return std::min(ring, heads);
}

// Two crossing paths, each ending in an arrowhead on the right.
float shuffle(glm::vec2 p) {
    // With flip 1 the path starts at y -0.42, the top, and ends at 0.42, the bottom; with -1 it
    // rises.
    const auto path = [](glm::vec2 q, float flip) {
        const glm::vec2 a{-0.72f, -0.42f * flip}, b{-0.34f, -0.42f * flip}, c{0.18f, 0.42f * flip},
            d{0.42f, 0.42f * flip};
        const float line = std::min({capsule(q, a, b, 0.085f), capsule(q, b, c, 0.085f), capsule(q, c, d, 0.085f)});
        return std::min(line, triangle(q, {0.36f, 0.42f * flip - 0.24f}, {0.36f, 0.42f * flip + 0.24f},
                                       {0.76f, 0.42f * flip}, 0.02f));
    };
    const float down = path(p, 1.0f);
    const float up = path(p, -1.0f);
    // The rising path passes over the falling one: a clear margin where they cross.
    return std::min(up, std::max(down, -(up - 0.09f)));
}

float speaker(glm::vec2 p) {
    return std::min(roundedBox(p, {-0.58f, 0.0f}, {0.14f, 0.19f}, 0.04f),
                    triangle(p, {-0.6f, 0.0f}, {-0.16f, -0.52f}, {-0.16f, 0.52f}, 0.04f));
}

// Radii 0.32, 0.54 and 0.76 about a point inside the speaker, each reaching 48 degrees above and
// below. The huge start value means that a count of 0 draws nothing.
float waves(glm::vec2 p, int count) {
    float d = 1e9f;
    for (int i = 0; i < count; ++i)
        d = std::min(d,
                     arc(p, {-0.24f, 0.0f}, 0.32f + 0.22f * static_cast<float>(i), 0.0f, glm::radians(48.0f), 0.075f));
    return d;
}

float musicNote(glm::vec2 p) {
    const float heads = std::min(ellipse(p, {-0.44f, 0.5f}, {0.25f, 0.18f}, glm::radians(-22.0f)),
                                 ellipse(p, {0.42f, 0.38f}, {0.25f, 0.18f}, glm::radians(-22.0f)));
    const float stems = std::min(capsule(p, {-0.22f, 0.44f}, {-0.22f, -0.56f}, 0.065f),
                                 capsule(p, {0.64f, 0.32f}, {0.64f, -0.68f}, 0.065f));
    // A slanted bar made of two triangles sharing a diagonal. Both distances are 0 along that
    // seam, which cover would paint at half strength; swelling the pair by 0.02 closes it.
    const float beam = std::min(triangle(p, {-0.28f, -0.5f}, {-0.28f, -0.74f}, {0.7f, -0.86f}, 0.0f),
                                triangle(p, {-0.28f, -0.5f}, {0.7f, -0.86f}, {0.7f, -0.62f}, 0.0f)) -
                       0.02f;
    return std::min({heads, stems, beam});
}

// A spot under an icon that is switched on.
float onDot(glm::vec2 p) { return circle(p, {0.0f, 0.84f}, 0.1f); }

// A five-pointed star of outer radius r pointing up; rf sets how deep the notches are.
float star(glm::vec2 p, float r, float rf) {
    // k1 and k2 are the normals of two mirror lines, at 36 degrees. The reflections below must run
    // in this order: they fold all five points onto one half of a single point, so only one edge
    // has to be measured.
    const glm::vec2 k1{0.809016994f, -0.587785252f};
    const glm::vec2 k2{-k1.x, k1.y};
    // y is negated because the formula has its tip towards positive y, while icons have y down.
    p = glm::vec2(std::abs(p.x), -p.y);
    p -= 2.0f * std::max(glm::dot(k1, p), 0.0f) * k1;
    p -= 2.0f * std::max(glm::dot(k2, p), 0.0f) * k2;
    p.x = std::abs(p.x);
    p.y -= r;
    // One edge from tip to notch, for a star of radius 1, which is why h runs up to r and not to
    // 1. Notches lie at r * rf from the centre: 0.42 and 0.5 put them at 0.21.
    const glm::vec2 ba = rf * glm::vec2(-k1.y, k1.x) - glm::vec2(0.0f, 1.0f);
    const float h = std::clamp(glm::dot(p, ba) / glm::dot(ba, ba), 0.0f, r);
    return glm::length(p - ba * h) * ((p.y * ba.x - p.x * ba.y) >= 0.0f ? 1.0f : -1.0f);
}

float checkMark(glm::vec2 p, float thickness) {
    return std::min(capsule(p, {-0.5f, 0.02f}, {-0.16f, 0.36f}, thickness),
                    capsule(p, {-0.16f, 0.36f}, {0.52f, -0.36f}, thickness));
}

float hand(glm::vec2 p) {
    const float finger = capsule(p, {-0.08f, -0.7f}, {-0.08f, 0.1f}, 0.15f);
    const float palm = roundedBox(p, {0.1f, 0.38f}, {0.36f, 0.34f}, 0.18f);
    const float knuckles = std::min({circle(p, {0.2f, 0.06f}, 0.14f), circle(p, {0.44f, 0.12f}, 0.13f)});
    const float thumb = capsule(p, {-0.2f, 0.3f}, {-0.5f, 0.06f}, 0.13f);
    return std::min({finger, palm, knuckles, thumb});
}

float carSide(glm::vec2 p) {
    const float body = roundedBox(p, {0.0f, 0.12f}, {0.86f, 0.22f}, 0.14f);
    const float cabin = roundedBox(p, {-0.06f, -0.2f}, {0.46f, 0.26f}, 0.2f);
    const float windows = std::min(roundedBox(p, {-0.26f, -0.2f}, {0.16f, 0.12f}, 0.05f),
                                   roundedBox(p, {0.14f, -0.2f}, {0.16f, 0.12f}, 0.05f));
    const float shell = std::max(std::min(body, cabin), -windows);
    const float arches = std::min(circle(p, {-0.5f, 0.36f}, 0.3f), circle(p, {0.5f, 0.36f}, 0.3f));
    const float wheels = std::min(circle(p, {-0.5f, 0.36f}, 0.22f), circle(p, {0.5f, 0.36f}, 0.22f));
    // The wheels are joined last, or the arches would cut them away. Arches of 0.3 around wheels
    // of 0.22 leave a clear ring 0.08 wide.
    return std::min(std::max(shell, -arches), wheels);
}

float carTop(glm::vec2 p) {
    const float body = roundedBox(p, {0.0f, 0.0f}, {0.4f, 0.8f}, 0.26f);
    const float screen = roundedBox(p, {0.0f, -0.2f}, {0.3f, 0.12f}, 0.06f);
    const float rear = roundedBox(p, {0.0f, 0.46f}, {0.28f, 0.08f}, 0.04f);
    return std::max(body, -std::min(screen, rear));
}

// Takes a point in icon units and returns the distance to the icon's outline. A shape is moved by
// subtracting its offset from p, so subtracting (0, -0.08) raises it. Keep new shapes within
// -1..1, or the picture's border cuts them off.
float shapeOf(IconPainter::Icon icon, glm::vec2 p) {
    using I = IconPainter::Icon;
    switch (icon) {
    case I::Pause:
        return std::min(roundedBox(p, {-0.3f, 0.0f}, {0.15f, 0.56f}, 0.08f),
                        roundedBox(p, {0.3f, 0.0f}, {0.15f, 0.56f}, 0.08f));
    case I::Play: return triangle(p, {-0.36f, -0.56f}, {-0.36f, 0.56f}, {0.58f, 0.0f}, 0.06f);
    case I::Next:
        return std::min(triangle(p, {-0.56f, -0.5f}, {-0.56f, 0.5f}, {0.26f, 0.0f}, 0.06f),
                        roundedBox(p, {0.44f, 0.0f}, {0.1f, 0.56f}, 0.06f));
    case I::Restart: {
        // A ring open at the top right, with an arrowhead on its upper end.
        const float angle = std::atan2(p.y, p.x);
        const float from = glm::radians(-92.0f);
        const float to = glm::radians(-28.0f);
        const float radius = 0.54f;
        const float thickness = 0.13f;
        float ring = std::abs(glm::length(p) - radius) - thickness;
        // Inside the gap the nearest part of the ring is one of its two ends, which rounds them.
        // The angles need no wrapping here, as the gap lies well clear of the jump at half a turn.
        if (angle > from && angle < to) {
            const glm::vec2 a{std::cos(from) * radius, std::sin(from) * radius};
            const glm::vec2 b{std::cos(to) * radius, std::sin(to) * radius};
            ring = std::min(glm::length(p - a), glm::length(p - b)) - thickness;
        }
        // Centred at y -0.54, the ring's own radius, so the head sits astride the upper end and
        // points clockwise into the gap.
        return std::min(ring, triangle(p, {-0.05f, -0.88f}, {-0.05f, -0.2f}, {0.36f, -0.54f}, 0.03f));
    }
    case I::Home: {
        const float roof = triangle(p, {-0.78f, -0.02f}, {0.78f, -0.02f}, {0.0f, -0.74f}, 0.04f);
        const float body = roundedBox(p, {0.0f, 0.36f}, {0.5f, 0.4f}, 0.06f);
        const float door = roundedBox(p, {0.0f, 0.52f}, {0.14f, 0.26f}, 0.05f);
        return std::max(std::min(roof, body), -door);
    }
    case I::Weather: {
        float drops = 1e9f;
        for (float x : {-0.32f, 0.06f, 0.44f}) drops = std::min(drops, capsule(p, {x, 0.5f}, {x - 0.1f, 0.76f}, 0.07f));
        // Raised by 0.12, the cloud's base moves from 0.31 to 0.19, clear of the drops, whose tops
        // are at 0.43.
        return std::min(cloud(p - glm::vec2(0.0f, -0.12f)), drops);
    }
    case I::WeatherOff: {
        const float slash = capsule(p, {-0.7f, -0.72f}, {0.7f, 0.72f}, 0.08f);
        // The same line as the slash but wider. Cutting it from the cloud before the slash is
        // joined leaves 0.12 clear on either side of the stroke.
        const float gap = capsule(p, {-0.7f, -0.72f}, {0.7f, 0.72f}, 0.2f);
        return std::min(std::max(cloud(p), -gap), slash);
    }
    case I::Steering: {
        const float ring = std::abs(glm::length(p) - 0.64f) - 0.13f;
        const float hub = circle(p, {0.0f, 0.04f}, 0.2f);
        const float across = capsule(p, {-0.62f, 0.04f}, {0.62f, 0.04f}, 0.09f);
        const float down = capsule(p, {0.0f, 0.04f}, {0.0f, 0.62f}, 0.09f);
        return std::min({ring, hub, across, down});
    }
    case I::ArrowLeft: return triangle(p, {0.42f, -0.62f}, {0.42f, 0.62f}, {-0.6f, 0.0f}, 0.08f);
    case I::ArrowRight: return triangle(p, {-0.42f, -0.62f}, {0.6f, 0.0f}, {-0.42f, 0.62f}, 0.08f);
    case I::Tyre: {
        const float r = glm::length(p);
        // The part between radii 0.5 and 0.86: max keeps only what is inside the outer circle and
        // outside the inner one.
        float tyre = std::max(r - 0.86f, 0.5f - r);
        // Tread: notches cut into the outer edge.
        const float sector = glm::two_pi<float>() / 12.0f;
        const float a = std::atan2(p.y, p.x);
        // Folds the angle into the nearest of twelve 30-degree sectors, so the one notch below is
        // repeated all round. 50 degrees rounds to sector 2, at 60, and becomes -10.
        const float local = a - sector * std::round(a / sector);
        const glm::vec2 q{r * std::cos(local), r * std::sin(local)};
        tyre = std::max(tyre, -roundedBox(q, {0.86f, 0.0f}, {0.12f, 0.07f}, 0.02f));
        const float rim = std::max(r - 0.36f, 0.14f - r);
        return std::min(tyre, rim);
    }
    case I::Flag:
        return std::min(capsule(p, {-0.5f, -0.76f}, {-0.5f, 0.82f}, 0.07f),
                        triangle(p, {-0.46f, -0.78f}, {-0.46f, 0.08f}, {0.7f, -0.36f}, 0.03f));
    case I::Pin: {
        const float head = circle(p, {0.0f, -0.22f}, 0.52f);
        const float point = triangle(p, {-0.45f, 0.02f}, {0.45f, 0.02f}, {0.0f, 0.86f}, 0.02f);
        return std::max(std::min(head, point), -circle(p, {0.0f, -0.22f}, 0.2f));
    }
    case I::Heart:
        return std::min({circle(p, {-0.32f, -0.24f}, 0.38f), circle(p, {0.32f, -0.24f}, 0.38f),
                         triangle(p, {-0.67f, -0.1f}, {0.67f, -0.1f}, {0.0f, 0.74f}, 0.03f)});
    case I::Stop: return roundedBox(p, {0.0f, 0.0f}, {0.48f, 0.48f}, 0.1f);
    // Mirrors the point instead of the shape. Next does not call shapeOf again, so this goes one
    // level deep.
    case I::Previous: return shapeOf(I::Next, {-p.x, p.y});
    // Raised by 0.08 to make room for the dot below. The switched-off versions keep the same
    // shift, so the arrows stay in place when the toggle changes.
    case I::Loop: return std::min(loop(p - glm::vec2(0.0f, -0.08f)), onDot(p));
    case I::LoopOff: return loop(p - glm::vec2(0.0f, -0.08f));
    case I::Shuffle: return std::min(shuffle(p - glm::vec2(0.0f, -0.08f)), onDot(p));
    case I::ShuffleOff: return shuffle(p - glm::vec2(0.0f, -0.08f));
    // The speaker is the same at each volume; only the number of waves changes.
    case I::VolumeLoud: return std::min(speaker(p), waves(p, 3));
    case I::VolumeMedium: return std::min(speaker(p), waves(p, 2));
    case I::VolumeLow: return std::min(speaker(p), waves(p, 1));
    case I::VolumeMuted:
        return std::min({speaker(p), capsule(p, {0.14f, -0.22f}, {0.58f, 0.22f}, 0.075f),
                         capsule(p, {0.14f, 0.22f}, {0.58f, -0.22f}, 0.075f)});
    // Reaches 135 degrees either side of -135, so from -270 to 0: three quarters of a ring, open
    // at the lower right.
    case I::Loading: return arc(p, {0.0f, 0.0f}, 0.58f, glm::radians(-135.0f), glm::radians(135.0f), 0.11f);
    case I::Remove:
        return std::min(capsule(p, {-0.42f, -0.42f}, {0.42f, 0.42f}, 0.1f),
                        capsule(p, {-0.42f, 0.42f}, {0.42f, -0.42f}, 0.1f));
    case I::MusicNote: return musicNote(p);
    case I::Music: {
        const float head = ellipse(p, {-0.22f, 0.52f}, {0.28f, 0.2f}, glm::radians(-22.0f));
        const float stem = capsule(p, {0.02f, 0.46f}, {0.02f, -0.72f}, 0.07f);
        const float flag = std::min(capsule(p, {0.02f, -0.7f}, {0.4f, -0.38f}, 0.09f),
                                    capsule(p, {0.4f, -0.38f}, {0.38f, -0.06f}, 0.07f));
        return std::min({head, stem, flag});
    }
    case I::Folder: {
        const float body = std::min(roundedBox(p, {0.0f, 0.1f}, {0.74f, 0.5f}, 0.1f),
                                    roundedBox(p, {-0.38f, -0.4f}, {0.36f, 0.16f}, 0.08f));
        const float plus = std::min(capsule(p, {-0.24f, 0.14f}, {0.24f, 0.14f}, 0.07f),
                                    capsule(p, {0.0f, -0.1f}, {0.0f, 0.38f}, 0.07f));
        return std::max(body, -plus);
    }
    case I::Plus:
        return std::min(capsule(p, {-0.56f, 0.0f}, {0.56f, 0.0f}, 0.11f),
                        capsule(p, {0.0f, -0.56f}, {0.0f, 0.56f}, 0.11f));
    case I::Lock: {
        const float body = roundedBox(p, {0.0f, 0.26f}, {0.58f, 0.44f}, 0.14f);
        // An upper half ring with straight legs. They run down to y -0.02, past the body's top at
        // -0.18, so the shackle joins it without a gap.
        const float shackle =
            std::min(arc(p, {0.0f, -0.22f}, 0.34f, -glm::half_pi<float>(), glm::half_pi<float>(), 0.1f),
                     std::min(capsule(p, {-0.34f, -0.22f}, {-0.34f, -0.02f}, 0.1f),
                              capsule(p, {0.34f, -0.22f}, {0.34f, -0.02f}, 0.1f)));
        const float keyhole = std::min(circle(p, {0.0f, 0.18f}, 0.11f), capsule(p, {0.0f, 0.2f}, {0.0f, 0.42f}, 0.05f));
        return std::min(std::max(body, -keyhole), shackle);
    }
    case I::Coin: {
        const float disc = circle(p, {0.0f, 0.0f}, 0.86f);
        const float groove = std::abs(glm::length(p) - 0.66f) - 0.045f;
        // The groove and the star are holes, so whatever lies behind the icon shows through them.
        return std::max(std::max(disc, -groove), -star(p - glm::vec2(0.0f, 0.03f), 0.42f, 0.5f));
    }
    // The star reaches 0.9 up from its centre but only 0.9 * cos 36 degrees, about 0.73, down;
    // lowering it by 0.06 nearly evens the margins.
    case I::Star: return star(p - glm::vec2(0.0f, 0.06f), 0.9f, 0.46f) - 0.02f;
    case I::Share: {
        const glm::vec2 a{0.46f, -0.52f}, b{-0.46f, 0.0f}, c{0.46f, 0.52f};
        return std::min({circle(p, a, 0.24f), circle(p, b, 0.24f), circle(p, c, 0.24f), capsule(p, a, b, 0.075f),
                         capsule(p, b, c, 0.075f)});
    }
    case I::Power:
        // Facing down with 140 degrees either side, the ring leaves 80 degrees open at the top for
        // the bar.
        return std::min(arc(p, {0.0f, 0.06f}, 0.6f, glm::half_pi<float>(), glm::radians(140.0f), 0.12f),
                        capsule(p, {0.0f, -0.78f}, {0.0f, -0.14f}, 0.12f));
    case I::Grid: {
        float d = 1e9f;
        for (float x : {-0.38f, 0.38f})
            for (float y : {-0.38f, 0.38f}) d = std::min(d, roundedBox(p, {x, y}, {0.3f, 0.3f}, 0.1f));
        return d;
    }
    case I::Pen: {
        const float shaft = capsule(p, {0.54f, -0.54f}, {-0.3f, 0.3f}, 0.17f);
        const float tip = triangle(p, {-0.44f, 0.18f}, {-0.18f, 0.44f}, {-0.7f, 0.7f}, 0.02f);
        const float band = capsule(p, {0.32f, -0.56f}, {0.56f, -0.32f}, 0.04f);
        return std::max(std::min(shaft, tip), -band);
    }
    case I::Shield: {
        const float top = roundedBox(p, {0.0f, -0.34f}, {0.66f, 0.44f}, 0.12f);
        const float point = triangle(p, {-0.66f, -0.1f}, {0.66f, -0.1f}, {0.0f, 0.86f}, 0.04f);
        // Dividing the point by 0.62 shrinks the mark to that size; multiplying the result by 0.62
        // turns the distance back into icon units, so its edge is as soft as the shield's. The
        // stroke's 0.15 becomes 0.093.
        return std::max(std::min(top, point), -0.62f * checkMark((p - glm::vec2(0.02f, -0.1f)) / 0.62f, 0.15f));
    }
    case I::Check: return checkMark(p, 0.14f);
    case I::Trophy: {
        const float cup = std::max(circle(p, {0.0f, -0.42f}, 0.56f), p.y - (-0.02f + 0.0f));
        const float rim = roundedBox(p, {0.0f, -0.66f}, {0.56f, 0.08f}, 0.04f);
        const float bowl = std::min(std::max(roundedBox(p, {0.0f, -0.4f}, {0.5f, 0.34f}, 0.2f), -p.y - 0.74f), cup);
        const float handles = std::min(arc(p, {-0.5f, -0.42f}, 0.2f, glm::pi<float>(), glm::radians(80.0f), 0.07f),
                                       arc(p, {0.5f, -0.42f}, 0.2f, 0.0f, glm::radians(80.0f), 0.07f));
        const float stem = roundedBox(p, {0.0f, 0.22f}, {0.1f, 0.26f}, 0.02f);
        const float foot = roundedBox(p, {0.0f, 0.62f}, {0.4f, 0.14f}, 0.06f);
        return std::min({std::min(bowl, rim), handles, stem, foot});
    }
    case I::Podium: {
        // The three steps differ in height but share a foot at y 0.74: 0.12 + 0.62, 0.34 + 0.4 and
        // 0.48 + 0.26. Change a centre and its half height together.
        const float first = roundedBox(p, {0.0f, 0.12f}, {0.26f, 0.62f}, 0.06f);
        const float second = roundedBox(p, {-0.56f, 0.34f}, {0.26f, 0.4f}, 0.06f);
        const float third = roundedBox(p, {0.56f, 0.48f}, {0.26f, 0.26f}, 0.06f);
        const float steps = std::min({first, second, third});
        // A star above the top step, and a thin gap between the steps.
        const float gaps = std::min(std::abs(p.x + 0.29f), std::abs(p.x - 0.29f)) - 0.03f;
        return std::min(std::max(steps, -gaps), star(p - glm::vec2(0.0f, -0.7f), 0.26f, 0.46f));
    }
    case I::Hand: return hand(p);
    case I::Car: return carSide(p);
    case I::CarTop: return carTop(p);
    case I::SpeakerCone: {
        const float r = glm::length(p);
        const float rim = std::abs(r - 0.84f) - 0.1f;
        const float fold = std::abs(r - 0.56f) - 0.045f;
        return std::min({rim, fold, r - 0.26f});
    }
    case I::Gear: {
        const float r = glm::length(p);
        const float sector = glm::two_pi<float>() / 8.0f;
        const float a = std::atan2(p.y, p.x);
        // The same folding as for the tyre, with eight sectors of 45 degrees: 100 becomes 10. The
        // tooth starts at 0.48, inside the disc of 0.6, so no gap opens between them.
        const float local = a - sector * std::round(a / sector);
        const glm::vec2 q{r * std::cos(local), r * std::sin(local)};
        const float teeth = roundedBox(q, {0.68f, 0.0f}, {0.2f, 0.15f}, 0.05f);
        return std::max(std::min(circle(p, {0.0f, 0.0f}, 0.6f), teeth), -circle(p, {0.0f, 0.0f}, 0.24f));
    }
    case I::Vibrate: {
        const float phone = std::abs(roundedBox(p, {0.0f, 0.0f}, {0.3f, 0.58f}, 0.1f)) - 0.07f;
        const float button = circle(p, {0.0f, 0.4f}, 0.06f);
        float waves = 1e9f;
        for (float side : {-1.0f, 1.0f}) {
            waves = std::min(waves, capsule(p, {0.5f * side, -0.26f}, {0.5f * side, 0.26f}, 0.06f));
            waves = std::min(waves, capsule(p, {0.7f * side, -0.16f}, {0.7f * side, 0.16f}, 0.06f));
        }
        return std::min({phone, button, waves});
    }
    }
    // Reached only by a value without a case. The distance is far outside any edge, so the sprite
    // comes out fully transparent.
    return 1.0f;
}

// Switched-off toggles are drawn faint, so that on and off read apart at a glance.
float strengthOf(IconPainter::Icon icon) {
    return icon == IconPainter::Icon::LoopOff || icon == IconPainter::Icon::ShuffleOff ? 0.42f : 1.0f;
}

std::uint8_t byte(float v) { return PixelPainter::byte(v); }

// White, with the coverage in alpha.
template <class Coverage>
std::shared_ptr<ui::Sprite> paint(const std::string& name, int size, const Coverage& coverage) {
    return ui::Sprite::fromPixels(name, size, size, PixelPainter::whiteSquare(size, coverage));
}

// A ramp one pixel wide centred on the edge: half a pixel inside gives 1, the edge itself 0.5,
// half a pixel outside 0. Both arguments must be in the same units, and pixel must be above zero.
float cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

}  // namespace

std::shared_ptr<ui::Sprite> IconPainter::get(Icon icon) {
    // Built from the enumerator's number, so no two icons with different values share a name.
    const std::string name = "icon-" + std::to_string(static_cast<int>(icon));
    return ArtShelf::get(name, [icon, name] {
        return paint(name, kIconSize,
                     [icon](glm::vec2 p, float pixel) { return cover(shapeOf(icon, p), pixel) * strengthOf(icon); });
    });
}

// `inner` is half the hole's side in icon units, while the radii are fractions of the whole side.
// As the side is 2 units long they are doubled: 0.1 becomes 0.2 units, about 26 of the 256 pixels.
std::shared_ptr<ui::Sprite> IconPainter::frame(float inner, float innerRadius, float outerRadius) {
    return ArtShelf::get(ArtShelf::keyOf("frame", {inner, innerRadius, outerRadius}), [=] {
        return paint("frame", 256, [=](glm::vec2 p, float pixel) {
            // Drawn one pixel short of the border on each side, so the soft edge fits inside the
            // picture.
            const float outside = roundedBox(p, {0.0f, 0.0f}, glm::vec2(1.0f - pixel), outerRadius * 2.0f);
            const float hole = roundedBox(p, {0.0f, 0.0f}, glm::vec2(inner), innerRadius * 2.0f);
            return cover(outside, pixel) * (1.0f - cover(hole, pixel));
        });
    });
}

std::shared_ptr<ui::Sprite> IconPainter::shadow() {
    return ArtShelf::get("shadow", [] {
        constexpr int kSize = 64;
        // All zeros, so the colour stays black and the loop writes only the alpha byte.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                // Samples at pixel centres: x runs from -0.984 to 0.984, the same on both sides,
                // so the shadow is symmetrical.
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f,
                                  (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f};
                // Alpha is 0.9 up to 0.25 inside the box, about 0.56 on its edge and 0 from 0.35
                // outside. As 0.62 + 0.35 is 0.97, the fade ends before the border; a larger box
                // or a wider fade would show a hard edge there.
                const float d = roundedBox(p, glm::vec2(0.0f), glm::vec2(0.62f), 0.4f);
                rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] =
                    byte(0.9f * (1.0f - glm::smoothstep(-0.25f, 0.35f, d)));
            }
        }
        return ui::Sprite::fromPixels("shadow", kSize, kSize, std::move(rgba));
    });
}

std::shared_ptr<ui::Sprite> IconPainter::emptyCover() {
    return ArtShelf::get("empty-cover", [] {
        constexpr int kSize = 256;
        const glm::vec3 from{0.58f, 0.44f, 0.96f};
        const glm::vec3 to{0.25f, 0.6f, 1.0f};
        // Filled with 255 so that the cover is opaque; the loop sets only the three colour bytes.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 255);
        const float pixel = 2.0f / kSize;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f,
                                  (static_cast<float>(y) + 0.5f) * pixel - 1.0f};
                // The sum runs from -2 in one corner to 2 in the opposite one, which the factor
                // and offset map to 0..1, a diagonal blend.
                glm::vec3 c = glm::mix(from, to, std::clamp((p.x + p.y) * 0.25f + 0.5f, 0.0f, 1.0f));
                // A faint disc behind the note, like a record.
                c = glm::mix(c, glm::vec3(1.0f), 0.1f * cover(circle(p, {0.0f, 0.0f}, 0.72f), pixel));
                // The note at half size, its own pixel scaled with it.
                c = glm::mix(c, glm::vec3(1.0f), 0.95f * cover(musicNote(p / 0.46f), pixel / 0.46f));
                const std::size_t i = static_cast<std::size_t>((y * kSize + x) * 4);
                rgba[i] = byte(c.r);
                rgba[i + 1] = byte(c.g);
                rgba[i + 2] = byte(c.b);
            }
        }
        return ui::Sprite::fromPixels("empty cover", kSize, kSize, std::move(rgba));
    });
}
