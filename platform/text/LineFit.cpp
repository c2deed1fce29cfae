/*
 * Shapes the whole text first and returns it unchanged when it is complete and fits. Otherwise it
 * adds up glyph advances per cluster, estimates how many clusters fit beside the ellipsis, then
 * shapes that candidate and drops one cluster at a time until the real width passes. This relies
 * on Shaper's cluster numbers being indices into the text, which turns widths back into cut
 * positions.
 */
#include "platform/text/LineFit.h"

#include <algorithm>
#include <cmath>

namespace text {

namespace {

bool blank(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000; }

}  // namespace

LineFit::Result LineFit::fit(FontSet& fonts, const Font& font, float pixelSize, std::u32string text, bool truncated,
                             float maxWidth, Keep keep) {
    Result result;
    // The extra 0.01 absorbs float rounding. A width that is not finite counts as zero, not as
    // unlimited.
    const float limit = std::isfinite(maxWidth) ? std::max(maxWidth, 0.0f) + 0.01f : 0.0f;
    result.line = Shaper::shape(fonts, font, pixelSize, text);
    if (!truncated && result.line.width <= limit) {
        result.text = std::move(text);
        return result;
    }
    result.cut = true;

    // Each cluster's width, in logical order.
    const std::size_t n = text.size();
    std::vector<float> width(n, 0.0f);
    std::vector<char> starts(n + 1, 0);
    starts[0] = starts[n] = 1;
    for (const Shaper::Glyph& g : result.line.glyphs)
        if (g.cluster < n) {
            // Several glyphs can share a cluster, such as a letter and its mark, so their advances
            // add up.
            width[g.cluster] += g.advance;
            starts[g.cluster] = 1;
        }
    std::vector<std::size_t> bounds;
    for (std::size_t i = 0; i <= n; ++i)
        if (starts[i]) bounds.push_back(i);
    const std::size_t clusters = bounds.size() - 1;
    std::vector<float> clusterWidth(clusters, 0.0f);
    for (std::size_t j = 0; j < clusters; ++j)
        for (std::size_t i = bounds[j]; i < bounds[j + 1]; ++i) clusterWidth[j] += width[i];

    const std::u32string ellipsis(1, kEllipsis);
    const float room = limit - Shaper::shape(fonts, font, pixelSize, ellipsis).width;
    // How many clusters are kept: the most whose widths fit the room, then fewer while the
    // shaped result (its joins and kerning can differ) is still too wide.
    std::size_t kept = 0;
    float used = 0.0f;
    for (std::size_t j = 0; j < clusters; ++j) {
        const float w = clusterWidth[keep == Keep::Start ? j : clusters - 1 - j];
        // Stops at the first cluster that does not fit, so the kept ones stay adjacent to the kept
        // end.
        if (used + w > room) break;
        used += w;
        ++kept;
    }
    for (;; --kept) {
        std::u32string candidate;
        if (keep == Keep::Start) {
            std::size_t end = bounds[kept];
            while (end > 0 && blank(text[end - 1])) --end;
            candidate = text.substr(0, end) + ellipsis;
        } else {
            std::size_t begin = bounds[clusters - kept];
            while (begin < n && blank(text[begin])) ++begin;
            candidate = ellipsis + text.substr(begin);
        }
        Shaper::Line line = Shaper::shape(fonts, font, pixelSize, candidate);
        if (line.width <= limit) {
            result.text = std::move(candidate);
            result.line = std::move(line);
            return result;
        }
        // Leaves before the loop's decrement, which would wrap the unsigned count.
        if (kept == 0) break;
    }
    // Not even the ellipsis fits.
    result.text.clear();
    result.line = Shaper::Line{};
    return result;
}

}  // namespace text
