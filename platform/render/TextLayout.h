#pragma once

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace render {

class FontFace;

// Places the glyphs of a UTF-8 string inside a box: explicit line breaks, optional word wrap
// at the box's width (a word wider than the box breaks between letters), kerning, and
// alignment of each line and of the block. Glyph origins sit on whole pixels so the text stays
// crisp. Bad UTF-8 shows as '?'.
class TextLayout {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };

    struct PlacedGlyph {
        glm::vec2 min{0.0f};  // pixels, y down, relative to the window
        glm::vec2 max{0.0f};
        glm::vec2 uvMin{0.0f};
        glm::vec2 uvMax{0.0f};
    };

    struct Result {
        std::vector<PlacedGlyph> glyphs;
        std::vector<float> lineWidths;
        glm::vec2 blockSize{0.0f};
    };

    static Result layout(const FontFace& face, std::string_view utf8, glm::vec2 boxMin, glm::vec2 boxSize,
                         HAlign h, VAlign v, bool wrap);

    static std::u32string decodeUtf8(std::string_view utf8);
};

}  // namespace render
