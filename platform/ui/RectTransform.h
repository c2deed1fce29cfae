#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

#include <string_view>

namespace ui {

class UiLayout;

// Where a UI element sits inside its parent's rect. Values are in reference units with +y
// down; anchors are fractions of the parent rect with (0, 0) its top-left corner.
class RectTransform : public core::ComponentOf<RectTransform> {
public:
    static constexpr std::string_view kTypeName = "RectTransform";

    glm::vec2 anchorMin{0.5f, 0.5f};
    glm::vec2 anchorMax{0.5f, 0.5f};
    glm::vec2 pivot{0.5f, 0.5f};
    glm::vec2 anchoredPosition{0, 0};
    glm::vec2 sizeDelta{100, 100};

    // Fills the parent.
    void stretch();
    // A fixed-size rect pinned to one point of the parent, e.g. place({1, 1}, {-20, -20},
    // {200, 80}) for the bottom-right corner with a margin of 20.
    void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

    // From the last layout: the rect in window pixels with the objects' localScale x/y applied
    // about the pivot (scales multiply down the tree), the rotation about z in radians summed
    // down the tree (drawing only; hit tests ignore it), and the canvas it was laid out in.
    const Rect& screenRect() const { return screenRect_; }
    float screenRotation() const { return screenRotation_; }
    Canvas* canvas() const { return canvas_.get(); }
    // False until a layout has placed it (or after its canvas went away).
    bool laidOut() const { return laidOut_ && canvas_.get() != nullptr; }

private:
    friend class UiLayout;

    Rect screenRect_;
    float screenRotation_ = 0;
    core::Ref<Canvas> canvas_;
    bool laidOut_ = false;
};

}  // namespace ui
