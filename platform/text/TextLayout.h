#pragma once

#include "platform/text/Overflow.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace text {

class Font;
class FontSet;

// Places shaped text inside a box: explicit line breaks, optional word wrap at the box's width
// (a word wider than the box breaks between clusters), alignment of each line and of the
// block, and the overflow modes of one-line labels. Only what can show is decoded and shaped:
// a one-line label a few hundred clusters past its box's width, anything else
// kMaxCodepoints, so a megabyte-long name costs what a short one does. Bad UTF-8 shows as
// U+FFFD. Pixels, y down, relative to the box's top left.
class TextLayout {
public:
    enum class HAlign { Left, Center, Right };
    enum class VAlign { Top, Middle, Bottom };
    static constexpr std::size_t kMaxCodepoints = 4096;
    // How many clusters past the box a one-line label shapes.
    static constexpr std::size_t kSpareCodepoints = 256;

    struct Options {
        HAlign h = HAlign::Left;
        VAlign v = VAlign::Top;
        bool wrap = false;
        Overflow overflow = Overflow::Overflow;
    };

    struct PlacedGlyph {
        const Font* font = nullptr;
        std::uint32_t id = 0;
        glm::vec2 origin{0.0f};  // the glyph's origin on its baseline
    };

    struct Result {
        std::vector<PlacedGlyph> glyphs;
        std::vector<float> lineWidths;
        glm::vec2 blockSize{0.0f};
        std::u32string shown;      // the text laid out, "…" included when cut
        bool cut = false;          // the text was shortened (an ellipsis or the cap)
        bool rightToLeft = false;  // of the first line
        std::size_t shapedCodepoints = 0;
    };

    static Result layout(FontSet& fonts, const Font& font, float pixelSize, std::string_view utf8, glm::vec2 boxSize,
                         const Options& options);

    // At most maxCodepoints of the text, bad bytes as U+FFFD; `truncated` says whether more followed.
    static std::u32string decodeUtf8(std::string_view utf8, std::size_t maxCodepoints = kMaxCodepoints,
                                     bool* truncated = nullptr);
    // The last maxCodepoints of the text, decoded.
    static std::u32string decodeUtf8Tail(std::string_view utf8, std::size_t maxCodepoints, bool* truncated = nullptr);
    static std::string encodeUtf8(std::u32string_view text);
    // The code points a one-line label of that width can show, with room to spare.
    static std::size_t oneLineLimit(float boxWidth, float pixelSize);

    // How far a marquee has scrolled after `seconds`: still for a moment at the start, across
    // to the end at `speed` pixels a second, still, back, and again. 0 when nothing overflows.
    static float marqueeOffset(float excess, double seconds, float speed);
    static constexpr double kMarqueePause = 1.5;
};

}  // namespace text
