#pragma once

#include "platform/core/ComponentOf.h"

#include <string_view>

namespace ui {

// On an element with a RectTransform: what it and everything under it draws is cut to its
// rect, and taps outside the rect miss the graphics under it.
class RectMask : public core::ComponentOf<RectMask> {
public:
    static constexpr std::string_view kTypeName = "RectMask";
};

}  // namespace ui
