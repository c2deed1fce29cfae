#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <string_view>
#include <utility>
#include <vector>

namespace ui {
class Image;
class Text;
}  // namespace ui

// Scales its object down, never up, so that its rect fits its canvas's window less a margin on
// each side: a row of cards laid out for a wide screen still fits a phone held upright. The
// rect shrinks through the object's scale; text sizes and corner radii, which the renderer
// takes from the canvas alone, shrink with it (those under the object when it starts). Runs
// before layout each frame, from the canvas's last layout.
class ShrinkToFit : public core::ScriptOf<ShrinkToFit> {
public:
    static constexpr std::string_view kClassName = "ShrinkToFit";

    // Reference units kept clear at the left and right (x), and at the top and bottom (y).
    glm::vec2 margin{48.0f, 48.0f};

    // The scale now: 1 until the window is too small.
    float factor() const { return factor_; }

protected:
    void onStart() override;
    void onLateUpdate() override;

private:
    void apply(float k);

    float factor_ = 1.0f;
    std::vector<std::pair<core::Ref<ui::Text>, float>> texts_;
    std::vector<std::pair<core::Ref<ui::Image>, float>> corners_;
};
