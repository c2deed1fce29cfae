/*
 * Answers native-ad requests from a worker thread and draws both of the ad's pictures in code. A
 * load posts one delayed job, which checks the unit identifier and the fill setting before it
 * paints, fills in the texts and calls back. Each picture is a shade function that paint runs once
 * per pixel: coverage turns shape distances into soft-edged opacity, and over stacks the layers
 * from back to front.
 */
#include "platform/sdk/SimulatedNativeAdNetwork.h"

#include "platform/core/Log.h"
#include "platform/ui/Sprite.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace sdk {

namespace {

// Signed distances in pixels, negative inside.
float roundedBox(glm::vec2 p, glm::vec2 centre, glm::vec2 half, float radius) {
    // Shrinking the box by the radius and taking the radius off the result rounds the corners. At
    // the icon's centre q is -62 + 28 = -34, so the distance is 0 - 34 - 28 = -62.
    const glm::vec2 q = glm::abs(p - centre) - half + glm::vec2(radius);
    return glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - radius;
}
float circle(glm::vec2 p, glm::vec2 centre, float radius) { return glm::length(p - centre) - radius; }
float triangle(glm::vec2 p, glm::vec2 a, glm::vec2 b, glm::vec2 c) {
    // The largest signed distance to the three edges (wound clockwise on screen).
    auto edge = [&](glm::vec2 from, glm::vec2 to) {
        // With y growing downwards, the value is negative to the right of the direction of travel.
        // Corners given in the other order would flip the signs and leave no pixel inside.
        const glm::vec2 d = glm::normalize(to - from);
        return (p - from).x * d.y - (p - from).y * d.x;
    };
    return std::max(edge(a, b), std::max(edge(b, c), edge(c, a)));
}
// Softens an outline over one pixel: a centre on it gives 0.5, half a pixel inside gives 1, half a
// pixel outside 0.
float coverage(float distance) { return std::clamp(0.5f - distance, 0.0f, 1.0f); }

// Paints front over back with the given coverage; colours are straight (not premultiplied).
glm::vec4 over(glm::vec4 back, glm::vec3 front, float alpha) {
    const float a = alpha + back.a * (1.0f - alpha);
    // Both layers are fully transparent here, and the division below would be 0 / 0.
    if (a <= 0.0f) return glm::vec4(0.0f);
    const glm::vec3 rgb = (front * alpha + glm::vec3(back) * back.a * (1.0f - alpha)) / a;
    return {rgb, a};
}

template <class Shade>
std::vector<std::uint8_t> paint(int size, Shade shade) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Shades the pixel's centre, hence the 0.5; the clamp keeps each channel within a byte
            // once scaled by 255.
            const glm::vec4 c = glm::clamp(shade(glm::vec2(x + 0.5f, y + 0.5f)), 0.0f, 1.0f);
            const std::size_t i =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) + static_cast<std::size_t>(x)) * 4;
            for (int k = 0; k < 4; ++k) rgba[i + k] = static_cast<std::uint8_t>(std::lround(c[k] * 255.0f));
        }
    return rgba;
}

}  // namespace

std::shared_ptr<ui::Sprite> SimulatedNativeAdNetwork::paintIcon() {
    constexpr float s = kIconSize;
    const glm::vec3 top{1.0f, 0.66f, 0.26f};
    const glm::vec3 bottom{0.91f, 0.3f, 0.47f};
    const glm::vec3 white{1.0f, 1.0f, 1.0f};
    const glm::vec3 deep{0.36f, 0.12f, 0.42f};
    auto shade = [&](glm::vec2 p) {
        // Half sizes of 64 - 2 = 62 leave a two-pixel margin, so the picture's border does not cut
        // the soft edge.
        const float inside = coverage(roundedBox(p, glm::vec2(s * 0.5f), glm::vec2(s * 0.5f - 2.0f), 28.0f));
        glm::vec4 c(glm::mix(top, bottom, p.y / s), inside);
        if (inside <= 0.0f) return glm::vec4(0.0f);
        // A low sun over two waves: a ferry's evening.
        c = over(c, white, coverage(circle(p, {s * 0.5f, 58.0f}, 26.0f)) * 0.95f * inside);
        // Positive below the crest line, so the negated value fills everything under it. The
        // inside factor keeps the waves from hardening the box's soft rim.
        const float wave1 = p.y - (84.0f + 5.0f * std::sin(p.x * 0.11f));
        c = over(c, deep, coverage(-wave1) * 0.55f * inside);
        const float wave2 = p.y - (98.0f + 5.0f * std::sin(p.x * 0.11f + 2.2f));
        c = over(c, deep, coverage(-wave2) * 0.8f * inside);
        return c;
    };
    return ui::Sprite::fromPixels("native ad icon", kIconSize, kIconSize, paint(kIconSize, shade));
}

std::shared_ptr<ui::Sprite> SimulatedNativeAdNetwork::paintAdChoicesLogo() {
    const glm::vec3 blue{0.0f, 0.62f, 0.88f};
    const glm::vec3 white{1.0f, 1.0f, 1.0f};
    auto shade = [&](glm::vec2 p) {
        glm::vec4 c(0.0f);
        c = over(c, blue, coverage(triangle(p, {4.0f, 3.0f}, {29.0f, 16.0f}, {4.0f, 29.0f})));
        // The "i", inside the triangle's wide end.
        c = over(c, white, coverage(circle(p, {10.5f, 10.5f}, 2.0f)));
        // Spans 13.5 to 23.5 in height, one pixel below the dot, which ends at 12.5.
        c = over(c, white, coverage(roundedBox(p, {10.5f, 18.5f}, {1.6f, 5.0f}, 0.8f)));
        return c;
    };
    return ui::Sprite::fromPixels("ad choices", kAdChoicesSize, kAdChoicesSize, paint(kAdChoicesSize, shade));
}

SimulatedNativeAdNetwork::SimulatedNativeAdNetwork(NativeAdSimulation settings) : settings_(std::move(settings)) {}

SimulatedNativeAdNetwork::~SimulatedNativeAdNetwork() = default;

void SimulatedNativeAdNetwork::load(const std::string& unitId, const AdRequest&, Callback onLoaded) {
    ++loadRequests_;
    // The identifier is copied, as the job runs after the delay, when the caller's string may be
    // gone.
    worker_.post(settings_.loadDelaySeconds, [this, unitId, onLoaded = std::move(onLoaded)] {
        if (unitId.empty()) {
            core::Log::info(kTag, "native ad not loaded: no ad unit identifier");
            return;
        }
        if (!settings_.fill) {
            core::Log::info(kTag, "native ad not loaded for " + unitId + ": no fill");
            return;
        }
        NativeAd::Content content;
        content.icon = paintIcon();
        content.adChoicesLogo = paintAdChoicesLogo();
        content.headline = settings_.headline;
        content.callToAction = settings_.callToAction;
        content.advertiser = settings_.advertiser;
        content.clickUrl = settings_.clickUrl;
        if (onLoaded) onLoaded(std::make_shared<NativeAd>(std::move(content)));
    });
}

}  // namespace sdk
