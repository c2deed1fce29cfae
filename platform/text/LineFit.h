#pragma once

#include "platform/text/Shaper.h"

#include <string>

namespace text {

class Font;
class FontSet;

// Shortens one shaped line to a width with "…" where it was cut, at a cluster boundary (a
// letter keeps its marks, a conjunct stays whole). The cut text is shaped again with its
// ellipsis and stepped back until it fits, so the width it reports is the width it draws.
class LineFit {
public:
    enum class Keep { Start, End };  // "A long na…" or, for paths, "…/Music/Rock"
    static constexpr char32_t kEllipsis = U'\u2026';

    struct Result {
        std::u32string text;
        Shaper::Line line;
        bool cut = false;
    };

    // `truncated`: text is the start (or, keeping the end, the end) of something longer, so it
    // is cut even if it fits.
    static Result fit(FontSet& fonts, const Font& font, float pixelSize, std::u32string text, bool truncated,
                      float maxWidth, Keep keep = Keep::Start);
};

}  // namespace text
