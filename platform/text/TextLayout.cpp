/*
 * Decodes UTF-8 up to a cap, breaks it into lines, and places each line's glyphs in a box.
 * layout() picks one of two paths: a single line handed to LineFit, or paragraphs split at line
 * breaks and optionally wrapped, whose last line may go through LineFit as well. Both paths
 * produce the same list of shaped lines, which one final loop aligns and turns into glyph origins.
 * The UTF-8 helpers, the code point limit and the marquee timing keep no state and can be called
 * on their own.
 */
#include "platform/text/TextLayout.h"

#include "platform/core/Utf8.h"
#include "platform/text/Font.h"
#include "platform/text/LineFit.h"
#include "platform/text/Shaper.h"

#include <algorithm>
#include <cmath>

namespace text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0 || c == 0x3000; }

// The shaped clusters count from the line's own first code point, while begin counts from the
// start of the full text.
struct Line {
    Shaper::Line shaped;
    float width = 0.0f;     // without trailing spaces
    std::size_t begin = 0;  // where it starts in the text
};

float trimmedWidth(const Shaper::Line& line, std::u32string_view text) {
    // Trailing spaces are the logical end; for a left-to-right line that is the right edge.
    std::size_t end = text.size();
    while (end > 0 && isSpace(text[end - 1])) --end;
    if (end == text.size()) return line.width;
    float w = 0.0f;
    // Selecting by cluster rather than by position works for either direction. For "ab " with
    // advances 8, 8 and 4 the result is 16; a line of spaces gives 0.
    for (const Shaper::Glyph& g : line.glyphs)
        if (g.cluster < end) w += g.advance;
    return w;
}

Line shapeLine(FontSet& fonts, const Font& font, float px, std::u32string_view text, std::size_t begin) {
    Line line;
    line.begin = begin;
    line.shaped = Shaper::shape(fonts, font, px, text);
    line.width = trimmedWidth(line.shaped, text);
    return line;
}

// Greedy word wrap on the paragraph's shaped cluster widths; each line is shaped on its own.
void wrapParagraph(FontSet& fonts, const Font& font, float px, std::u32string_view para, std::size_t offset,
                   float maxWidth, std::vector<Line>& out) {
    const Shaper::Line whole = Shaper::shape(fonts, font, px, para);
    if (whole.width <= maxWidth) {
        out.push_back({whole, trimmedWidth(whole, para), offset});
        return;
    }
    const std::size_t n = para.size();
    std::vector<float> width(n + 1, 0.0f);
    std::vector<char> starts(n + 1, 0);
    starts[0] = starts[n] = 1;
    for (const Shaper::Glyph& g : whole.glyphs)
        if (g.cluster < n) {
            width[g.cluster] += g.advance;
            starts[g.cluster] = 1;
        }
    std::size_t lineStart = 0;
    std::size_t lastBreak = 0;  // after the last space on this line; 0: none yet
    float used = 0.0f;          // lineStart up to i
    // Pushes the text from lineStart to end as a line. Breaks happen only at a cluster that is not
    // a space, so skipping spaces never carries lineStart past i.
    const auto emit = [&](std::size_t end) {
        out.push_back(shapeLine(fonts, font, px, para.substr(lineStart, end - lineStart), offset + lineStart));
        // A wrapped line starts at its word.
        lineStart = end;
        while (lineStart < n && isSpace(para[lineStart])) ++lineStart;
    };
    std::size_t i = 0;
    while (i < n) {
        std::size_t next = i + 1;
        while (next < n && !starts[next]) ++next;
        float w = 0.0f;
        for (std::size_t k = i; k < next; ++k) w += width[k];
        // A space adds width but never forces a break, so trailing spaces hang past the edge. With
        // letters of 8, a space of 4 and a box of 30, "ab cd" reaches 28 at "c"; "d" would make
        // 36, so the line ends after the space and "cd" moves down.
        if (isSpace(para[i])) {
            used += w;
            lastBreak = next;
            i = next;
            continue;
        }
        // Requiring i to be past lineStart gives every line at least one cluster, so a box
        // narrower than a single cluster still makes progress.
        if (used + w > maxWidth && i > lineStart) {
            // At the last space, or inside a word wider than the box.
            emit(lastBreak > lineStart ? lastBreak : i);
            used = 0.0f;
            // Measures the part of the word already walked, which now opens the new line. The
            // cluster at i is not consumed and is tested again there.
            for (std::size_t k = lineStart; k < i; ++k) used += width[k];
            lastBreak = 0;
            continue;
        }
        used += w;
        i = next;
    }
    if (lineStart < n) out.push_back(shapeLine(fonts, font, px, para.substr(lineStart), offset + lineStart));
}

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view s, std::size_t maxCodepoints, bool* truncated) {
    std::u32string out;
    // A code point takes at least one byte, so the byte count bounds the output too.
    out.reserve(std::min(s.size(), maxCodepoints));
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < s.size() && out.size() < maxCodepoints) out.push_back(core::Utf8::next(s, i, cp) ? cp : kReplacement);
    if (truncated) *truncated = i < s.size();
    return out;
}

std::u32string TextLayout::decodeUtf8Tail(std::string_view s, std::size_t maxCodepoints, bool* truncated) {
    // Back over at most maxCodepoints lead bytes; a stray continuation byte counts as one.
    std::size_t from = s.size();
    std::size_t count = 0;
    while (from > 0 && count < maxCodepoints) {
        --from;
        // Continuation bytes have the form 10xxxxxx and are not counted, so the scan stops at the
        // start of a character. For the last 2 code points of "aéb" it passes "b" and both bytes
        // of "é".
        if ((static_cast<unsigned char>(s[from]) & 0xC0) != 0x80) ++count;
    }
    std::u32string out = decodeUtf8(s.substr(from), maxCodepoints + 8);
    bool cut = from > 0;
    if (out.size() > maxCodepoints) {
        // The surplus leaves from the front, because the end of the text is the part wanted.
        out.erase(0, out.size() - maxCodepoints);
        cut = true;
    }
    if (truncated) *truncated = cut;
    return out;
}

std::string TextLayout::encodeUtf8(std::u32string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char32_t c : text) {
        // Surrogates and values past U+10FFFF have no UTF-8 form. Replacing them first means the
        // last branch needs no more than four bytes.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Four bits, then six and six: U+2026 becomes E2 80 A6.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::size_t TextLayout::oneLineLimit(float boxWidth, float pixelSize) {
    // No cluster of a text face is narrower than about a tenth of an em.
    const float em = std::max(pixelSize, 1.0f);
    // The clamp keeps the conversion to an integer in range. A box of 200 pixels at size 20 gives
    // 200 / 2 + 256 = 356 code points.
    const float w = std::isfinite(boxWidth) ? std::clamp(boxWidth, 0.0f, 1.0e5f) : 0.0f;
    return std::min(kMaxCodepoints, static_cast<std::size_t>(w / (em * 0.1f)) + kSpareCodepoints);
}

float TextLayout::marqueeOffset(float excess, double seconds, float speed) {
    // Written as negated comparisons so that NaN also returns 0.
    if (!(excess > 0.0f) || !(speed > 0.0f) || !std::isfinite(seconds) || seconds < 0.0) return 0.0f;
    const double travel = static_cast<double>(excess) / static_cast<double>(speed);
    // An excess of 60 at speed 30 travels for 2 seconds, so a cycle lasts 7: still until 1.5, at
    // 60 from 3.5 to 5, and back at 0 at 7. At 6 seconds the offset is 30.
    const double cycle = 2.0 * (kMarqueePause + travel);
    double t = std::fmod(seconds, cycle);
    if (t < kMarqueePause) return 0.0f;
    t -= kMarqueePause;
    if (t < travel) return static_cast<float>(t * speed);
    t -= travel;
    if (t < kMarqueePause) return excess;
    t -= kMarqueePause;
    return static_cast<float>(std::max(0.0, static_cast<double>(excess) - t * speed));
}

TextLayout::Result TextLayout::layout(FontSet& fonts, const Font& font, float px, std::string_view utf8,
                                      glm::vec2 boxSize, const Options& options) {
    Result result;
    // A whole-pixel step keeps the baselines evenly spaced after each is rounded below.
    const float lineHeight = std::round(font.lineHeight() * px);
    const float ascent = font.ascent() * px;
    const float descent = font.descent() * px;
    // A wrapped label with an ellipsis keeps the lines its box holds and ends the last in "…".
    const bool wrapped = options.wrap && boxSize.x > 0.0f;
    const bool lastLineFits = options.overflow == Overflow::Ellipsis && wrapped;
    // Marquee is one line even with wrap set, and so is Ellipsis when it does not wrap or the box
    // has no width.
    const bool oneLine = options.overflow != Overflow::Overflow && !lastLineFits;
    std::size_t maxLines = 0;
    std::size_t limit = kMaxCodepoints;
    if (oneLine) {
        limit = oneLineLimit(boxSize.x, px);
    } else if (lastLineFits) {
        // The first line needs only ascent and descent; each further one needs a line height. With
        // a box of 50, ascent 12, descent 4 and line height 18, room is 34 and maxLines is 2. A
        // box too low for any line still gets one.
        const float room = std::isfinite(boxSize.y) ? boxSize.y - ascent - descent : 0.0f;
        maxLines =
            1 + static_cast<std::size_t>(std::clamp(std::floor(room / std::max(lineHeight, 1.0f)), 0.0f, 1000.0f));
        limit = std::min(kMaxCodepoints, maxLines * oneLineLimit(boxSize.x, px));
    }
    bool truncated = false;
    std::u32string text = decodeUtf8(utf8, limit, &truncated);
    if (text.empty()) return result;
    result.shapedCodepoints = text.size();

    std::vector<Line> lines;
    if (oneLine) {
        // A one-line label shows line breaks and tabs as spaces.
        for (char32_t& c : text)
            if (c == U'\n' || c == U'\r' || c == U'\t') c = U' ';
        // The huge width means a marquee is never cut for its box, only when the decoding limit
        // was reached.
        const float maxWidth = options.overflow == Overflow::Ellipsis ? boxSize.x : 1.0e9f;
        LineFit::Result fit = LineFit::fit(fonts, font, px, std::move(text), truncated, maxWidth);
        result.cut = fit.cut;
        result.shown = std::move(fit.text);
        Line line;
        // This width includes trailing spaces, unlike those from shapeLine, so the right-to-left
        // shift below is zero here.
        line.width = fit.line.width;
        line.shaped = std::move(fit.line);
        lines.push_back(std::move(line));
    } else {
        result.cut = truncated;
        std::erase(text, U'\r');
        for (char32_t& c : text)
            if (c == U'\t') c = U' ';
        const std::u32string_view all(text);
        std::size_t paraStart = 0;
        // Runs one step past the end to close the last paragraph, so there is at least one line
        // even if the text is now empty. "a\n\nb" gives three lines, the middle one blank.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != U'\n') continue;
            const std::u32string_view para = all.substr(paraStart, i - paraStart);
            if (wrapped && !para.empty()) wrapParagraph(fonts, font, px, para, paraStart, boxSize.x, lines);
            else lines.push_back(shapeLine(fonts, font, px, para, paraStart));
            paraStart = i + 1;
        }
        if (lastLineFits && (lines.size() > maxLines || truncated)) {
            lines.resize(std::min(lines.size(), maxLines));
            Line& last = lines.back();
            // Takes everything from the last kept line onward, not just that line, so the ellipsis
            // comes after as many words as fit.
            std::u32string rest = text.substr(last.begin);
            for (char32_t& c : rest)
                if (c == U'\n') c = U' ';
            LineFit::Result fit = LineFit::fit(fonts, font, px, std::move(rest), true, boxSize.x);
            // This replaces the storage that the view "all" points into, so it must come after the
            // paragraph loop.
            text = text.substr(0, last.begin) + fit.text;
            last.width = fit.line.width;
            last.shaped = std::move(fit.line);
            result.cut = true;
        }
        result.shown = std::move(text);
    }
    result.rightToLeft = !lines.empty() && lines.front().shaped.rightToLeft;

    // The subtraction needs at least one line, which both paths above provide.
    const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + ascent + descent;
    float top = 0.0f;
    // A block taller than the box gets a negative top and sticks out equally above and below.
    if (options.v == VAlign::Middle) top += (boxSize.y - blockHeight) * 0.5f;
    else if (options.v == VAlign::Bottom) top += boxSize.y - blockHeight;

    float widest = 0.0f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        widest = std::max(widest, line.width);
        result.lineWidths.push_back(line.width);
        float x = 0.0f;
        HAlign h = options.h;
        // A marquee too wide for its box starts at the text's start, to scroll from there.
        if (options.overflow == Overflow::Marquee && line.width > boxSize.x)
            h = line.shaped.rightToLeft ? HAlign::Right : HAlign::Left;
        if (h == HAlign::Center) x += (boxSize.x - line.width) * 0.5f;
        else if (h == HAlign::Right) x += boxSize.x - line.width;
        // Trailing spaces of a right-to-left line sit at its left; they do not count.
        if (line.shaped.rightToLeft) x -= line.shaped.width - line.width;
        x = std::round(x);
        const float baseline = std::round(top + ascent + static_cast<float>(li) * lineHeight);
        // Blank glyphs are left out of the result, but their advances are already part of g.x, so
        // the gaps remain.
        for (const Shaper::Glyph& g : line.shaped.glyphs)
            if (!g.font->blank(g.id)) result.glyphs.push_back({g.font, g.id, {x + g.x + g.dx, baseline + g.dy}});
    }
    result.blockSize = {widest, blockHeight};
    return result;
}

}  // namespace text
