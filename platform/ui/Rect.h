#pragma once

#include <glm/glm.hpp>

namespace ui {

// A rectangle in window pixels: origin top-left, +y down.
struct Rect {
    float x = 0, y = 0, w = 0, h = 0;

    // Half-open on the far edges, so two touching rects never both contain a point.
    bool contains(glm::vec2 p) const { return p.x >= x && p.y >= y && p.x < x + w && p.y < y + h; }
    glm::vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
    bool operator==(const Rect&) const = default;
};

}  // namespace ui
