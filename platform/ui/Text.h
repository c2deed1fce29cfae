#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <string_view>

namespace ui {

// A label. The renderer shapes and draws it from the font file assets/fonts/<font>.ttf.
class Text : public core::ComponentOf<Text, Graphic> {
public:
    static constexpr std::string_view kTypeName = "Text";

    Text() { raycastTarget = false; }

    std::string text;
    // Reference units.
    float fontSize = 36;
    // File stem in assets/fonts.
    std::string font = "DejaVuSans";
    enum class Align { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };
    Align alignment = Align::Center;
    // Breaks lines at the rect's width.
    bool wrap = true;
};

}  // namespace ui
