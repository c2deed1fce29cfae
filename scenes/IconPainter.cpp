#include "scenes/IconPainter.h"

#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>
#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace {

constexpr int kIconSize = 128;

// Signed distances in icon units: the icon spans -1..1 on both axes, y down.
float circle(glm::vec2 p, glm::vec2 c, float r) { return glm::length(p - c) - r; }

float roundedBox(glm::vec2 p, glm::vec2 c, glm::vec2 half, float r) {
    const glm::vec2 q = glm::abs(p - c) - (half - glm::vec2(r));
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - r;
}

float capsule(glm::vec2 p, glm::vec2 a, glm::vec2 b, float r) {
    const glm::vec2 pa = p - a;
    const glm::vec2 ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.0f, 1.0f);
    return glm::length(pa - ba * h) - r;
}

// Exact distance to a triangle (negative inside), rounded by r.
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c, float r = 0.0f) {
    const glm::vec2 e0 = b - a, e1 = c - b, e2 = a - c;
    const glm::vec2 v0 = p - a, v1 = p - b, v2 = p - c;
    const glm::vec2 pq0 = v0 - e0 * std::clamp(glm::dot(v0, e0) / glm::dot(e0, e0), 0.0f, 1.0f);
    const glm::vec2 pq1 = v1 - e1 * std::clamp(glm::dot(v1, e1) / glm::dot(e1, e1), 0.0f, 1.0f);
    const glm::vec2 pq2 = v2 - e2 * std::clamp(glm::dot(v2, e2) / glm::dot(e2, e2), 0.0f, 1.0f);
    const float s = e0.x * e2.y - e0.y * e2.x >= 0.0f ? 1.0f : -1.0f;
    const glm::vec2 d = glm::min(glm::min(glm::vec2(glm::dot(pq0, pq0), s * (v0.x * e0.y - v0.y * e0.x)),
                                          glm::vec2(glm::dot(pq1, pq1), s * (v1.x * e1.y - v1.y * e1.x))),
                                 glm::vec2(glm::dot(pq2, pq2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -std::sqrt(d.x) * (d.y >= 0.0f ? 1.0f : -1.0f) - r;
}

float cloud(glm::vec2 p) {
    return std::min({circle(p, {-0.36f, -0.02f}, 0.3f), circle(p, {0.04f, -0.22f}, 0.4f), circle(p, {0.42f, 0.0f}, 0.28f),
                     roundedBox(p, {0.03f, 0.14f}, {0.66f, 0.17f}, 0.17f)});
}

float shapeOf(IconPainter::Icon icon, glm::vec2 p) {
    using I = IconPainter::Icon;
    switch (icon) {
        case I::Pause:
            return std::min(roundedBox(p, {-0.3f, 0.0f}, {0.15f, 0.56f}, 0.08f), roundedBox(p, {0.3f, 0.0f}, {0.15f, 0.56f}, 0.08f));
        case I::Play:
            return triangle(p, {-0.36f, -0.56f}, {-0.36f, 0.56f}, {0.58f, 0.0f}, 0.06f);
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
            if (angle > from && angle < to) {
                const glm::vec2 a{std::cos(from) * radius, std::sin(from) * radius};
                const glm::vec2 b{std::cos(to) * radius, std::sin(to) * radius};
                ring = std::min(glm::length(p - a), glm::length(p - b)) - thickness;
            }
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
            return std::min(cloud(p - glm::vec2(0.0f, -0.12f)), drops);
        }
        case I::WeatherOff: {
            const float slash = capsule(p, {-0.7f, -0.72f}, {0.7f, 0.72f}, 0.08f);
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
        case I::ArrowLeft:
            return triangle(p, {0.42f, -0.62f}, {0.42f, 0.62f}, {-0.6f, 0.0f}, 0.08f);
        case I::ArrowRight:
            return triangle(p, {-0.42f, -0.62f}, {0.6f, 0.0f}, {-0.42f, 0.62f}, 0.08f);
        case I::Tyre: {
            const float r = glm::length(p);
            float tyre = std::max(r - 0.86f, 0.5f - r);
            // Tread: notches cut into the outer edge.
            const float sector = glm::two_pi<float>() / 12.0f;
            const float a = std::atan2(p.y, p.x);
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
    }
    return 1.0f;
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// White, with the coverage in alpha.
std::shared_ptr<ui::Sprite> paint(const std::string& name, int size, const std::function<float(glm::vec2, float)>& coverage) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u, 255);
    const float pixel = 2.0f / static_cast<float>(size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const glm::vec2 p{(static_cast<float>(x) + 0.5f) * pixel - 1.0f, (static_cast<float>(y) + 0.5f) * pixel - 1.0f};
            rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4u + 3u] =
                byte(coverage(p, pixel));
        }
    }
    return ui::Sprite::fromPixels(name, size, size, std::move(rgba));
}

float cover(float distance, float pixel) { return std::clamp(0.5f - distance / pixel, 0.0f, 1.0f); }

}  // namespace

std::shared_ptr<ui::Sprite> IconPainter::get(Icon icon) {
    static std::map<Icon, std::shared_ptr<ui::Sprite>> painted;
    auto& sprite = painted[icon];
    if (!sprite)
        sprite = paint("icon-" + std::to_string(static_cast<int>(icon)), kIconSize,
                       [icon](glm::vec2 p, float pixel) { return cover(shapeOf(icon, p), pixel); });
    return sprite;
}

std::shared_ptr<ui::Sprite> IconPainter::frame(float inner, float innerRadius, float outerRadius) {
    static std::map<std::array<float, 3>, std::shared_ptr<ui::Sprite>> painted;
    auto& sprite = painted[{inner, innerRadius, outerRadius}];
    if (!sprite)
        sprite = paint("frame", 256, [=](glm::vec2 p, float pixel) {
            const float outside = roundedBox(p, {0.0f, 0.0f}, glm::vec2(1.0f - pixel), outerRadius * 2.0f);
            const float hole = roundedBox(p, {0.0f, 0.0f}, glm::vec2(inner), innerRadius * 2.0f);
            return cover(outside, pixel) * (1.0f - cover(hole, pixel));
        });
    return sprite;
}

std::shared_ptr<ui::Sprite> IconPainter::shadow() {
    static std::shared_ptr<ui::Sprite> painted;
    if (!painted) {
        constexpr int kSize = 64;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 0);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const glm::vec2 p{(static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f,
                                  (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f};
                const float d = roundedBox(p, glm::vec2(0.0f), glm::vec2(0.62f), 0.4f);
                rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] = byte(0.9f * (1.0f - glm::smoothstep(-0.25f, 0.35f, d)));
            }
        }
        painted = ui::Sprite::fromPixels("shadow", kSize, kSize, std::move(rgba));
    }
    return painted;
}
