/*
 * Answers size and shortening questions by font name, without drawing. Each call cleans the pixel
 * size, finds the font in the shared FontSet, and passes the work to TextLayout or LineFit, so the
 * answers come from the same shaping that places glyphs. The two fitting calls share fitLine() and
 * differ only in which end of the text they keep.
 */
#include "platform/text/TextMetrics.h"

#include "platform/text/FontSet.h"
#include "platform/text/LineFit.h"
#include "platform/text/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace text {

namespace {

// A size that is not finite becomes 0, which the callers treat like a font that could not be
// found.
float sizeOf(float pixelSize) { return std::isfinite(pixelSize) ? std::clamp(pixelSize, 0.0f, 4000.0f) : 0.0f; }

TextMetrics::Fit fitLine(const std::string& fontName, float pixelSize, std::string_view utf8, float maxWidth,
                         LineFit::Keep keep) {
    TextMetrics::Fit out;
    const float px = sizeOf(pixelSize);
    FontSet& fonts = FontSet::shared();
    const Font* font = fonts.font(fontName);
    if (!font || px <= 0.0f) {
        // With nothing to measure by, the text is returned whole and uncut.
        out.text = std::string(utf8);
        return out;
    }
    const std::size_t limit = TextLayout::oneLineLimit(maxWidth, px);
    bool truncated = false;
    // The decoder must keep the same end as LineFit. Its truncated flag makes the result end in an
    // ellipsis even if the decoded part fits.
    std::u32string text = keep == LineFit::Keep::Start ? TextLayout::decodeUtf8(utf8, limit, &truncated)
                                                       : TextLayout::decodeUtf8Tail(utf8, limit, &truncated);
    for (char32_t& c : text)
        if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
    LineFit::Result fit = LineFit::fit(fonts, *font, px, std::move(text), truncated, maxWidth, keep);
    out.text = TextLayout::encodeUtf8(fit.text);
    out.width = fit.line.width;
    out.cut = fit.cut;
    return out;
}

}  // namespace

TextMetrics::Size TextMetrics::measure(const std::string& fontName, float pixelSize, std::string_view utf8) {
    Size out;
    const float px = sizeOf(pixelSize);
    FontSet& fonts = FontSet::shared();
    const Font* font = fonts.font(fontName);
    if (!font || px <= 0.0f) return out;
    // Not rounded, while layout() steps lines by a rounded height: 18.4 here is 18 there.
    out.lineHeight = font->lineHeight() * px;
    out.ascent = font->ascent() * px;
    out.descent = font->descent() * px;
    TextLayout::Options options;
    // The default options neither wrap nor cut to the box, so its zero size does not affect the
    // width.
    const TextLayout::Result r = TextLayout::layout(fonts, *font, px, utf8, {0.0f, 0.0f}, options);
    out.width = r.blockSize.x;
    // Empty text yields no line widths but still counts as one line.
    out.lines = static_cast<int>(std::max<std::size_t>(r.lineWidths.size(), 1));
    return out;
}

TextMetrics::Fit TextMetrics::fit(const std::string& font, float pixelSize, std::string_view utf8, float maxWidth) {
    return fitLine(font, pixelSize, utf8, maxWidth, LineFit::Keep::Start);
}

TextMetrics::Fit TextMetrics::fitEnd(const std::string& font, float pixelSize, std::string_view utf8, float maxWidth) {
    return fitLine(font, pixelSize, utf8, maxWidth, LineFit::Keep::End);
}

}  // namespace text
