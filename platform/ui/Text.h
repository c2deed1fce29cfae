#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/text/Overflow.h"
#include "platform/ui/Graphic.h"

#include <string>
#include <string_view>

namespace ui {

// A label. The renderer shapes and draws it from the font file assets/fonts/<font>.ttf, with
// fallback fonts for characters that file lacks.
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
    // Overflow: text wider than the rect runs past it. Ellipsis and Marquee make the label
    // one line (wrap aside) that ends in "…" inside the rect, or scrolls slowly to and fro in it.
    using Overflow = text::Overflow;
    Overflow overflow = Overflow::Overflow;
};

}  // namespace ui
