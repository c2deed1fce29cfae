#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

#include <string_view>
#include <vector>

namespace ui {

// On a canvas object: taps over any of `openings` (shown elements of other canvases) pass this
// canvas by and reach what lies under it, whatever of this canvas covers them. A modal panel
// keeps the button that toggles it within reach this way.
class TapThrough : public core::ComponentOf<TapThrough> {
public:
    static constexpr std::string_view kTypeName = "TapThrough";

    std::vector<core::Ref<core::GameObject>> openings;

    // Adds `element` once, dropping openings that are gone.
    void open(core::GameObject& element);
};

}  // namespace ui
