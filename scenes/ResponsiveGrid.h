#pragma once

#include "platform/core/ScriptOf.h"

#include <glm/glm.hpp>

#include <string_view>

// Lays its children out in a grid of equal cells, row by row from the top-left, with more
// columns on a wide window than on a tall one, and sizes its own rect to the grid. Runs before
// layout each frame (before a ShrinkToFit added after it), from the canvas's last layout.
class ResponsiveGrid : public core::ScriptOf<ResponsiveGrid> {
public:
    static constexpr std::string_view kClassName = "ResponsiveGrid";

    glm::vec2 cell{200.0f, 200.0f};
    glm::vec2 gap{30.0f, 30.0f};
    int wideColumns = 5;
    int tallColumns = 2;

    // The columns for a window of this width over height.
    int columnsFor(float ratio) const { return ratio >= 1.0f ? wideColumns : tallColumns; }

protected:
    void onLateUpdate() override;
};
