#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

#include <glm/glm.hpp>

#include <string_view>
#include <vector>

namespace ui {

// On a canvas object: keeps a panel of that canvas inside the window whatever its shape. Of
// its arrangements (a content size and where some elements go for it) the layout picks the one
// that shows largest in the window, places its elements, and lowers the canvas's scale below
// the reference resolution's until the content with its margins fits; it never raises it.
// `content` is centred in the room the margins leave (anchored and pivoted at its centre).
class CanvasFit : public core::ComponentOf<CanvasFit> {
public:
    static constexpr std::string_view kTypeName = "CanvasFit";

    struct Placement {
        core::Ref<RectTransform> rect;
        glm::vec2 anchor{0.5f, 0.5f};
        glm::vec2 pivot{0.5f, 0.5f};
        glm::vec2 position{0.0f, 0.0f};
        glm::vec2 size{100.0f, 100.0f};
    };
    struct Arrangement {
        // Reference units of the content.
        glm::vec2 size{100.0f, 100.0f};
        // Kept clear at the left, top, right and bottom, in reference units at the canvas's usual
        // scale, so that they match what other canvases leave at the window's edges.
        glm::vec4 margins{40.0f, 40.0f, 40.0f, 40.0f};
        std::vector<Placement> placements;
    };

    core::Ref<RectTransform> content;
    // Empty: one arrangement, content's own size with `margins`.
    std::vector<Arrangement> arrangements;
    glm::vec4 margins{40.0f, 40.0f, 40.0f, 40.0f};
    // Elements of other canvases the content stays clear of: one in the upper half of the
    // window that the content would overlap pushes the top margin below it, one in the lower
    // half the bottom margin above it (from their last layout).
    std::vector<core::Ref<RectTransform>> keepClear;
    float clearGap = 16.0f;
    // The smallest fraction of the usual scale it goes down to.
    float smallest = 0.05f;

    // A placement holding the rect's present anchors, pivot, position and size.
    static Placement keep(RectTransform& rect);

    // Called by the layout for a window of `screen` pixels and the canvas's usual scale (window
    // pixels per reference unit): applies the chosen arrangement and returns the fraction of the
    // usual scale to lay out at (1 when everything fits).
    float arrange(glm::ivec2 screen, float usualScale);

    // From the last layout.
    int chosen() const { return chosen_; }
    float factor() const { return factor_; }

private:
    float fitFor(const Arrangement& a, glm::vec2 room) const;
    // The arrangement's margins grown to keep clear of keepClear at the usual scale.
    glm::vec4 clearMargins(const Arrangement& a, glm::vec2 room, float usualScale) const;

    int chosen_ = -1;
    float factor_ = 1.0f;
};

}  // namespace ui
