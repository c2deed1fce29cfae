#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// On the container of a row of spectrum bars: UI layout places elements by their
// RectTransform, not by their transform's position, so every frame this copies each child's
// local position (x, y) into its anchored position. The bars' spacing, set as world positions
// by whoever lays them out, then shows on the canvas.
class SpectrumRow : public core::ScriptOf<SpectrumRow> {
public:
    static constexpr std::string_view kClassName = "SpectrumRow";

protected:
    void onUpdate() override;
};
