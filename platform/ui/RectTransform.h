#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cstdint>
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

    // Everything a placement is made from. Layout compares them with the last placement's and
    // places the rect again only when one differs, so a field written by anyone (scripts,
    // animations, the fields themselves being public) is seen the next layout.
    struct Inputs {
        glm::vec2 anchorMin{0.0f}, anchorMax{0.0f}, pivot{0.0f}, anchoredPosition{0.0f}, sizeDelta{0.0f};
        glm::vec3 localScale{0.0f};
        glm::quat localRotation{1.0f, 0.0f, 0.0f, 0.0f};
        Rect parentRect;
        glm::vec2 parentScale{0.0f};
        float parentRotation = 0.0f;
        float canvasScale = 0.0f;
        // The canvas's serial: a canvas made where a dead one was is still a new one.
        std::uint64_t canvas = 0;
        bool root = false;

        bool operator==(const Inputs&) const = default;
    };

    Rect screenRect_;
    float screenRotation_ = 0;
    // The localScale x/y multiplied down the tree, which children scale by.
    glm::vec2 screenScale_{1.0f};
    core::Ref<Canvas> canvas_;
    bool laidOut_ = false;
    Inputs placedFrom_;
};

}  // namespace ui
