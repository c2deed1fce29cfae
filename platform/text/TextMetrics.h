#pragma once

#include <string>
#include <string_view>

namespace text {

// The one place the UI measures text: HarfBuzz-shaped widths on the real fonts (with the
// fallbacks for characters the font lacks), the same the renderer draws with. Needs no GL, so
// the UI model can size and cut its labels headless. Sizes are in whatever unit pixelSize is
// (reference units for a layout, pixels for drawing); widths scale with it.
class TextMetrics {
public:
    struct Size {
        float width = 0;  // of the widest line, trailing spaces left out
        float lineHeight = 0;
        float ascent = 0;
        float descent = 0;
        int lines = 0;
    };
    struct Fit {
        std::string text;  // what fits, ending (or, keeping the end, starting) in "…" when cut
        float width = 0;
        bool cut = false;
    };

    // Of at most TextLayout::kMaxCodepoints code points.
    static Size measure(const std::string& font, float pixelSize, std::string_view utf8);
    // The longest start of one line that fits maxWidth, cut at a cluster boundary.
    static Fit fit(const std::string& font, float pixelSize, std::string_view utf8, float maxWidth);
    // The longest end that fits, for paths: "…/Music/Albums/Rock".
    static Fit fitEnd(const std::string& font, float pixelSize, std::string_view utf8, float maxWidth);
};

}  // namespace text
