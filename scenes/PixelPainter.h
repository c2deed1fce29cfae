#pragma once

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

// The painted pictures' pixel loop: a shade function called straight (inlined, not through a
// pointer) for every pixel centre, rows top to bottom.
class PixelPainter {
public:
    static std::uint8_t byte(float v) {
        return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
    }

    // shade(centre in pixels, y down) gives straight RGBA 0..1.
    template <class Shade>
    static std::vector<std::uint8_t> rgba(int w, int h, const Shade& shade) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u);
        std::uint8_t* px = out.data();
        for (int y = 0; y < h; ++y) {
            const float cy = static_cast<float>(y) + 0.5f;
            for (int x = 0; x < w; ++x, px += 4) {
                const glm::vec4 c = shade(glm::vec2(static_cast<float>(x) + 0.5f, cy));
                px[0] = byte(c.r);
                px[1] = byte(c.g);
                px[2] = byte(c.b);
                px[3] = byte(c.a);
            }
        }
        return out;
    }

    // White with coverage(p, pixel) in alpha, p spanning -1..1 on both axes of a square of
    // `size` pixels; `pixel` is one pixel's width in those units.
    template <class Coverage>
    static std::vector<std::uint8_t> whiteSquare(int size, const Coverage& coverage) {
        std::vector<std::uint8_t> out(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4u, 255);
        const float pixel = 2.0f / static_cast<float>(size);
        std::uint8_t* px = out.data();
        for (int y = 0; y < size; ++y) {
            const float py = (static_cast<float>(y) + 0.5f) * pixel - 1.0f;
            for (int x = 0; x < size; ++x, px += 4)
                px[3] = byte(coverage(glm::vec2((static_cast<float>(x) + 0.5f) * pixel - 1.0f, py), pixel));
        }
        return out;
    }
};
