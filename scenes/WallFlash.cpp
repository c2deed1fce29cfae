/*
 * Turns each drop in a slider's value into a glow that jumps to its peak and fades. Every update
 * advances the time since the last drop, restarts it when the slider reads lower than a frame ago,
 * and writes the matching alpha to the image. The glow's texture is painted in code once and then
 * shared.
 */
#include "scenes/WallFlash.h"

#include "platform/core/GameTime.h"
#include "platform/ui/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

std::shared_ptr<ui::Sprite> WallFlash::vignette() {
    static std::shared_ptr<ui::Sprite> painted;
    if (!painted) {
        constexpr int kSize = 128;
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kSize * kSize * 4), 255);
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const float u = std::abs((static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f);
                const float v = std::abs((static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f);
                // A squarish ring: stretched over the screen it hugs all four edges.
                const float edge = std::pow(std::pow(u, 5.0f) + std::pow(v, 5.0f), 0.2f);
                // Below an edge of 0.74 the pixel stays clear; 0.87 gives t = 0.5 and alpha 0.5;
                // corners pass 1 and are clamped.
                const float t = std::clamp((edge - 0.74f) / 0.26f, 0.0f, 1.0f);
                const float alpha = t * t * (3.0f - 2.0f * t);
                rgba[static_cast<std::size_t>((y * kSize + x) * 4 + 3)] =
                    static_cast<std::uint8_t>(std::lround(alpha * 255.0f));
            }
        }
        painted = ui::Sprite::fromPixels("wall-flash", kSize, kSize, std::move(rgba));
    }
    return painted;
}

float WallFlash::alphaAt(float seconds) const {
    if (!std::isfinite(seconds) || seconds < 0.0f) return 0.0f;
    // The floor avoids dividing by a zero fadeSeconds. With the defaults, 0.15 s gives t = 0.5 and
    // alpha 0.8 * 0.25 = 0.2.
    const float t = seconds / std::max(fadeSeconds, 1e-4f);
    if (t >= 1.0f) return 0.0f;
    return peakAlpha * (1.0f - t) * (1.0f - t);
}

void WallFlash::onStart() {
    if (const ui::Slider* bar = health.get()) last_ = bar->value();
    show(0.0f);
}

void WallFlash::onUpdate() {
    since_ += static_cast<float>(time().delta());
    if (const ui::Slider* bar = health.get()) {
        // Compared after the time step, so the frame of a drop shows the full peak.
        if (bar->value() < last_) since_ = 0.0f;
        last_ = bar->value();
    }
    show(alphaAt(since_));
}

void WallFlash::show(float alpha) {
    if (ui::Image* image = glow.get()) image->color.a = alpha;
}
