#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace text {

class Font;
class FontSet;

// One line of text shaped with HarfBuzz: split into runs of one font and one script (per
// character the first font that has it), each run shaped with the script and direction
// HarfBuzz guesses for it, and the runs put in visual order (reversed when the line starts
// in a right-to-left script). Positions are pixels at the asked size.
class Shaper {
public:
    struct Glyph {
        const Font* font = nullptr;
        std::uint32_t id = 0;       // glyph index in font; 0 is the font's missing-glyph box
        std::uint32_t cluster = 0;  // index of the first code point it draws
        float x = 0;                // pen position from the line's left edge
        float dx = 0, dy = 0;       // offset from the pen, y down
        float advance = 0;
    };
    struct Line {
        std::vector<Glyph> glyphs;  // visual order, left to right
        float width = 0;
        bool rightToLeft = false;
    };

    static Line shape(FontSet& fonts, const Font& primary, float pixelSize, std::u32string_view text);
};

}  // namespace text
