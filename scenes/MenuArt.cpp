/*
 * Paints the menu's pictures in code, pixel by pixel. A shape is a signed distance in pixels,
 * negative inside; cover turns that distance into an alpha, and over lays a colour on what is
 * already there. Painting therefore runs back to front, and the order of the calls decides what
 * hides what. Each picture is requested from ArtShelf under a key, together with a lambda that
 * paints it, so whatever changes the pixels has to be reflected in the key.
 */
#include "scenes/MenuArt.h"

#include "platform/ui/Sprite.h"
#include "scenes/ArtShelf.h"
#include "scenes/LookTable.h"
#include "scenes/PixelPainter.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Calls shade with each pixel's centre in pixels (y down); shade returns straight RGBA.
template <class Shade>
std::shared_ptr<ui::Sprite> paint(const std::string& name, int w, int h, const Shade& shade) {
    return ui::Sprite::fromPixels(name, w, h, PixelPainter::rgba(w, h, shade));
}

// Coverage of a shape from its signed distance in pixels: a one-pixel soft edge.
float cover(float d) { return std::clamp(0.5f - d, 0.0f, 1.0f); }

// Distance from p to the line from a to b; callers subtract a radius to get a rounded stroke. The
// clamp holds the nearest point between the ends: for a (0,0), b (10,0) and p (13,4), h is cut
// from 1.3 to 1 and the result is 5. The ends must differ, or the division is by zero.
float segment(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h);
}

// Signed distance to a box centred at c. The half extents already include the rounding, so r cuts
// the corners without enlarging the box. With half (10,5), r 2 and p 13 to the right of c, q is
// (5,-3) and the result is 5 - 2 = 3.
float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

// Inside a triangle apex-up of base half-width `half` and height `h`, base centre at `base`.
float peak(glm::vec2 p, glm::vec2 base, float half, float h) {
    const float t = (base.y - p.y) / h;  // 0 at the base, 1 at the apex
    // Above the apex the nearest point is the tip itself.
    if (t > 1.0f) return glm::length(p - glm::vec2(base.x, base.y - h));
    // Below the base the distance is straight down, or to the nearer corner when p is also off to
    // the side.
    if (t < 0.0f) {
        const float dx = std::abs(p.x - base.x) - half;
        return dx <= 0.0f ? p.y - base.y : glm::length(glm::vec2(dx, p.y - base.y));
    }
    // Between base and apex only the slanted sides count. The sideways gap is scaled to a
    // perpendicular one: with half 30 and h 40 the factor is 0.8, so 10 pixels sideways is a
    // distance of 8.
    const float edge = half * (1.0f - t);
    return (std::abs(p.x - base.x) - edge) * h / std::sqrt(h * h + half * half);
}

glm::vec3 over(glm::vec3 below, glm::vec3 colour, float alpha) {
    return glm::mix(below, colour, std::clamp(alpha, 0.0f, 1.0f));
}

// Height of a ridge at x, with y down, so a smaller result is higher ground. The weights 0.6 and
// 0.4 add up to 1, which keeps the ridge within amplitude of base. Callers subtract p.y, giving a
// vertical gap that is negative inside the hill.
float hillLine(float x, float base, float amplitude, float frequency, float phase) {
    return base +
           amplitude * (0.6f * std::sin(x * frequency + phase) + 0.4f * std::sin(x * frequency * 2.3f + phase * 1.7f));
}

// Base is the point on the ground and s scales every measure. The trunk goes first so that the
// lowest tier covers its top.
glm::vec3 pine(glm::vec3 c, glm::vec2 p, glm::vec2 base, float s, const Look& look) {
    c = over(c, look.trunk, cover(roundedBox(p, base + glm::vec2(0.0f, -4.0f * s), glm::vec2(3.0f, 6.0f) * s, 1.0f)));
    for (int i = 0; i < 3; ++i) {
        const float k = static_cast<float>(i);
        // Tiers start 13 units apart but are 22 tall, so each overlaps the one below by 9. The
        // snow starts 14 up and is 8 tall, which puts its tip on the tier's own apex.
        const glm::vec2 b = base + glm::vec2(0.0f, (-8.0f - 13.0f * k) * s);
        c = over(c, look.leaves, cover(peak(p, b, (20.0f - 4.5f * k) * s, 22.0f * s)));
        // Snow on the tips.
        c = over(c, look.highlight, cover(peak(p, b - glm::vec2(0.0f, 14.0f * s), (7.0f - 1.5f * k) * s, 8.0f * s)));
    }
    return c;
}

glm::vec3 palm(glm::vec3 c, glm::vec2 p, glm::vec2 base, float s, const Look& look) {
    // A trunk that leans a little, then five fronds from its top.
    const glm::vec2 top = base + glm::vec2(10.0f, -62.0f) * s;
    c = over(c, look.trunk, cover(segment(p, base, top) - 3.5f * s));
    for (int i = 0; i < 5; ++i) {
        // The angles run from -170 to -10 degrees, upwards since y points down. Flattening the
        // sine and adding 0.35 makes the outer fronds droop: the middle tip ends 6 units above the
        // trunk's top, the outermost about 7.6 below it.
        const float a = glm::radians(-170.0f + 40.0f * static_cast<float>(i));
        const glm::vec2 tip = top + glm::vec2(std::cos(a), std::sin(a) * 0.55f + 0.35f) * 30.0f * s;
        // The frond thins from a radius of 6 units at the trunk to 2.4 at 30 units out.
        c = over(c, look.leaves,
                 cover(segment(p, top, tip) - 6.0f * s * (1.0f - 0.6f * glm::length(p - top) / (30.0f * s))));
    }
    return over(c, look.highlight, cover(glm::length(p - top - glm::vec2(0.0f, 4.0f * s)) - 4.0f * s));
}

// Joins the trunk and two bent arms into one distance with min and paints once, so no soft edges
// show where the strokes meet.
glm::vec3 saguaro(glm::vec3 c, glm::vec2 p, glm::vec2 base, float s, const Look& look) {
    float d = segment(p, base, base + glm::vec2(0.0f, -52.0f * s)) - 7.0f * s;
    d = std::min(d,
                 segment(p, base + glm::vec2(0.0f, -22.0f * s), base + glm::vec2(-15.0f * s, -22.0f * s)) - 5.0f * s);
    d = std::min(
        d, segment(p, base + glm::vec2(-15.0f * s, -22.0f * s), base + glm::vec2(-15.0f * s, -38.0f * s)) - 5.0f * s);
    d = std::min(d, segment(p, base + glm::vec2(0.0f, -30.0f * s), base + glm::vec2(14.0f * s, -30.0f * s)) - 5.0f * s);
    d = std::min(
        d, segment(p, base + glm::vec2(14.0f * s, -30.0f * s), base + glm::vec2(14.0f * s, -44.0f * s)) - 5.0f * s);
    return over(c, look.leaves, cover(d));
}

// Colour of one pixel of a world card. The look gives the colours, while index picks the far
// landscape and the kind of plant.
glm::vec3 worldPixel(glm::vec2 p, glm::vec2 size, const Look& look, int index) {
    const float horizon = size.y * 0.56f;
    // Sky, with a soft sun.
    glm::vec3 c = glm::mix(look.day.skyTop, look.day.skyHorizon, std::pow(std::clamp(p.y / horizon, 0.0f, 1.0f), 1.3f));
    const glm::vec2 sun{size.x * 0.74f, horizon * 0.42f};
    c = over(c, glm::vec3(1.0f, 0.97f, 0.86f), 0.35f * std::exp(-glm::length(p - sun) / 40.0f));
    c = over(c, glm::vec3(1.0f, 0.98f, 0.9f), cover(glm::length(p - sun) - 26.0f));

    // Far away: peaks, hills or mesas.
    float far = 1e9f;
    if (index == LookTable::kSnow) {
        far = std::min({peak(p, {size.x * 0.22f, horizon + 4.0f}, 150.0f, 140.0f),
                        peak(p, {size.x * 0.55f, horizon + 4.0f}, 130.0f, 110.0f),
                        peak(p, {size.x * 0.86f, horizon + 4.0f}, 140.0f, 128.0f)});
        c = over(c, look.far * 0.92f, cover(far));
        // Each cap repeats the x of its peak with nearly the same slope, and its apex lies 4
        // pixels above the rock's, so the tip is fully white. Move or resize a peak and its cap
        // has to follow.
        const float caps = std::min({peak(p, {size.x * 0.22f, horizon - 86.0f}, 58.0f, 54.0f),
                                     peak(p, {size.x * 0.55f, horizon - 66.0f}, 52.0f, 44.0f),
                                     peak(p, {size.x * 0.86f, horizon - 78.0f}, 55.0f, 50.0f)});
        c = over(c, glm::vec3(1.0f), cover(caps));
    } else if (index == LookTable::kJungle) {
        far = hillLine(p.x, horizon - 46.0f, 26.0f, 0.017f, 1.0f) - p.y;
        c = over(c, look.farStripe, cover(far));
        c = over(c, look.far, cover(hillLine(p.x, horizon - 16.0f, 18.0f, 0.024f, 4.0f) - p.y));
    } else {
        // The mesas reach a little below the horizon, where the ground painted later hides their
        // feet. Taking the max with the stripe's band keeps the stripe inside the mesas.
        far = std::min(roundedBox(p, {size.x * 0.2f, horizon - 34.0f}, {70.0f, 44.0f}, 6.0f),
                       roundedBox(p, {size.x * 0.8f, horizon - 26.0f}, {90.0f, 34.0f}, 6.0f));
        c = over(c, look.far, cover(far));
        c = over(c, look.farStripe, cover(std::max(far, std::abs(p.y - (horizon - 40.0f)) - 4.0f)));
    }

    // The ground with a few darker patches, then the road winding to the horizon.
    if (p.y > horizon) {
        // Depth on the ground: 0 at the horizon, 1 at the bottom edge.
        const float t = (p.y - horizon) / (size.y - horizon);
        c = glm::mix(look.ground, look.groundPatch,
                     0.35f + 0.25f * std::sin(p.x * 0.02f + t * 9.0f) * std::sin(t * 13.0f));
        const float centre = size.x * 0.5f + std::sin(t * 3.2f + 0.4f) * size.x * 0.16f * (1.0f - t * 0.6f);
        // Half the road's width, from 3 pixels at the horizon to about 126 at the bottom of a
        // 512-pixel card.
        const float half = 3.0f + t * size.x * 0.24f;
        const float across = std::abs(p.x - centre);
        c = over(c, glm::vec3(look.track.road), cover(across - half));
        c = over(c, glm::vec3(look.track.edge), cover(std::abs(across - half * 0.92f) - std::max(0.6f, half * 0.035f)));
        // Dividing by depth makes the dashes longer towards the viewer: on the 448-pixel card the
        // dash between 12 and 13 is about 15 pixels tall, the one between 50 and 51 under one. The
        // 0.08 keeps the division finite at the horizon.
        const bool dash = std::fmod(12.0f / (t + 0.08f), 2.0f) < 1.0f;
        if (dash) c = over(c, glm::vec3(1.0f), cover(across - std::max(0.5f, half * 0.03f)));
    }

    // Plants along the way, smaller further off.
    struct Spot {
        // Position of the plant's foot as a fraction of the picture, and its size.
        float x, y, scale;
    };
    const std::array<Spot, 5> spots{
        {{0.1f, 0.95f, 1.5f}, {0.9f, 0.9f, 1.35f}, {0.26f, 0.7f, 0.85f}, {0.8f, 0.66f, 0.7f}, {0.62f, 0.6f, 0.5f}}};
    for (const Spot& s : spots) {
        // The limits below must hold the largest plant, or it is cut off: the palm's right frond
        // already reaches about 42 of the 48 units.
        const glm::vec2 base{s.x * size.x, s.y * size.y};
        // Every plant fits this box; most pixels are outside all of them.
        if (std::abs(p.x - base.x) > 48.0f * s.scale || p.y > base.y + 8.0f * s.scale || p.y < base.y - 96.0f * s.scale)
            continue;
        if (index == LookTable::kSnow) c = pine(c, p, base, s.scale, look);
        if (index == LookTable::kJungle) c = palm(c, p, base, s.scale, look);
        if (index == LookTable::kDesert) c = saguaro(c, p, base, s.scale, look);
    }
    return c;
}

}  // namespace

std::shared_ptr<ui::Sprite> MenuArt::gradient(glm::vec3 top, glm::vec3 bottom) {
    return ArtShelf::get(ArtShelf::keyOf("gradient", {top.r, top.g, top.b, bottom.r, bottom.g, bottom.b}), [=] {
        // Short: it is always stretched, so it is drawn magnified with no mipmaps to make, and a
        // linear ramp reads the same from 256 rows as from more.
        constexpr int kRows = 256;
        return paint("menu gradient", 4, kRows,
                     [=](glm::vec2 p) { return glm::vec4(glm::mix(top, bottom, p.y / float(kRows)), 1.0f); });
    });
}

std::shared_ptr<ui::Sprite> MenuArt::hills(glm::vec3 back, glm::vec3 middle, glm::vec3 front, bool withRoad) {
    const std::string key = ArtShelf::keyOf("hills", {back.r, back.g, back.b, middle.r, middle.g, middle.b, front.r,
                                                      front.g, front.b, withRoad ? 1.0f : 0.0f});
    return ArtShelf::get(key, [=] {
        return paint("menu hills", 1536, 384, [=](glm::vec2 p) {
            glm::vec4 c{0.0f};
            // Lays one range over the others. Alpha takes the larger value, so a nearer range
            // never makes the picture clearer.
            const auto layer = [&](glm::vec3 colour, float base, float amplitude, float frequency, float phase) {
                const float a = cover(hillLine(p.x, base, amplitude, frequency, phase) - p.y);
                c = glm::vec4(glm::mix(glm::vec3(c), colour, a), std::max(c.a, a));
            };
            layer(back, 150.0f, 46.0f, 0.0052f, 0.6f);
            layer(middle, 230.0f, 40.0f, 0.0071f, 2.4f);
            layer(front, 310.0f, 30.0f, 0.0093f, 4.1f);
            if (!withRoad) return c;
            // The road along the front range's crest.
            const float crest = hillLine(p.x, 310.0f, 30.0f, 0.0093f, 4.1f);
            const float road = std::abs(p.y - (crest + 26.0f)) - 11.0f;
            c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(0.2f, 0.2f, 0.3f), cover(road) * c.a), c.a);
            const bool dash = std::fmod(p.x, 60.0f) < 30.0f;
            if (dash)
                c = glm::vec4(glm::mix(glm::vec3(c), glm::vec3(1.0f, 0.92f, 0.6f),
                                       cover(std::abs(p.y - (crest + 26.0f)) - 1.5f) * c.a),
                              c.a);
            return c;
        });
    });
}

std::shared_ptr<ui::Sprite> MenuArt::world(int look) {
    // An index outside the table falls to the nearest end, so -1 shows look 0. The key is the
    // environment's name alone, so looks need different names.
    const int index = std::clamp(look, 0, LookTable::kCount - 1);
    const Look& l = LookTable::get(index);
    return ArtShelf::get("world-" + l.environment, [&l, index] {
        const glm::vec2 size{512.0f, 448.0f};
        return paint("world " + l.environment, 512, 448,
                     [&](glm::vec2 p) { return glm::vec4(worldPixel(p, size, l, index), 1.0f); });
    });
}

std::shared_ptr<ui::Sprite> MenuArt::tutorialTrack() {
    return ArtShelf::get("tutorial-track", [] {
        const glm::vec2 centre = kTrackSize * 0.5f;
        return paint(
            "tutorial track", static_cast<int>(kTrackSize.x), static_cast<int>(kTrackSize.y), [=](glm::vec2 px) {
                const glm::vec2 p = px - centre;
                const float patch = roundedBox(px, centre, centre - glm::vec2(2.0f), 48.0f);
                glm::vec3 c = glm::mix(glm::vec3(0.42f, 0.78f, 0.45f), glm::vec3(0.34f, 0.68f, 0.4f),
                                       0.5f + 0.5f * std::sin(px.x * 0.05f) * std::sin(px.y * 0.04f));
                // Signed distance from the track's centre line: negative towards the infield,
                // positive outside. The road, lines, kerbs and dashes are all bands of this one
                // value.
                const float fromLine = segment(p, {-kTrackStraight, 0.0f}, {kTrackStraight, 0.0f}) - kTrackRadius;
                const float road = std::abs(fromLine) - 32.0f;
                c = over(c, glm::vec3(0.36f, 0.38f, 0.48f), cover(road));
                // The double abs gives two white lines, 26 to 30 pixels either side of the centre
                // line.
                c = over(c, glm::vec3(1.0f), cover(std::abs(std::abs(fromLine) - 28.0f) - 2.0f));
                // Kerbs on the bends, dashes on the straights, a chequered line at the start.
                if (std::abs(p.x) > kTrackStraight) {
                    // Angle around the centre of the nearer bend; copysign picks the left or right
                    // one. Stripes are an eighth of a radian long, on the inner side only.
                    const float a = std::atan2(p.y, p.x - std::copysign(kTrackStraight, p.x));
                    const bool red = std::fmod(std::abs(a) * 8.0f, 2.0f) < 1.0f;
                    c = over(c, red ? glm::vec3(0.95f, 0.33f, 0.33f) : glm::vec3(1.0f),
                             cover(std::abs(fromLine + 38.0f) - 5.0f));
                } else if (std::fmod(p.x + 400.0f, 40.0f) < 20.0f) {
                    // The 400 added to p.x keeps fmod's input positive, so the dashes stay even
                    // across the middle.
                    c = over(c, glm::vec3(1.0f, 0.92f, 0.55f), cover(std::abs(fromLine) - 2.0f));
                }
                // Three columns of 6-pixel squares on the bottom straight. Both cell numbers are
                // non-negative here, so the remainder test works: at (-110,105) they are 1 and 17,
                // an even sum, so the square is dark.
                if (std::abs(p.x + 110.0f) < 9.0f && p.y > kTrackRadius - 30.0f && p.y < kTrackRadius + 30.0f) {
                    const bool dark = (static_cast<int>(std::floor((p.x + 119.0f) / 6.0f)) +
                                       static_cast<int>(std::floor(p.y / 6.0f))) %
                                          2 ==
                                      0;
                    c = over(c, dark ? glm::vec3(0.15f) : glm::vec3(1.0f), cover(road));
                }
                // Bushes in the infield.
                for (float x : {-90.0f, 0.0f, 90.0f})
                    c = over(c, glm::vec3(0.2f, 0.52f, 0.3f), cover(glm::length(p - glm::vec2(x, 0.0f)) - 16.0f));
                return glm::vec4(c, cover(patch));
            });
    });
}

std::shared_ptr<ui::Sprite> MenuArt::glow() {
    return ArtShelf::get("glow", [] {
        return paint("glow", 128, 128, [](glm::vec2 px) {
            // Reaches 1 at the middle of each side and more in the corners, so it is clamped
            // before squaring. Halfway out the alpha is 0.25.
            const float r = glm::length(px - glm::vec2(64.0f)) / 64.0f;
            return glm::vec4(1.0f, 1.0f, 1.0f, std::pow(std::clamp(1.0f - r, 0.0f, 1.0f), 2.0f));
        });
    });
}
