/*
 * Turns UTF-8 text into positioned glyph quads inside a box. The text is decoded, cut into
 * paragraphs at newlines and wrapped into measured lines; the line count then fixes the block
 * height and its vertical start, and each line is placed on its own. Measuring and placing use the
 * same advance function, so alignment matches what is drawn. Y grows downwards, and trailing
 * spaces never count towards a width.
 */
#include "platform/render/TextLayout.h"

#include "platform/core/Utf8.h"
#include "platform/render/FontFace.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

constexpr char32_t kReplacement = U'?';

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0xA0; }

struct Line {
    std::u32string text;
    float width = 0.0f;
};

// A `next` of 0 means no following letter and skips kerning. A tab is a fixed four spaces wide and
// does not snap to tab stops.
float advanceOf(const FontFace& face, char32_t c, char32_t next) {
    const float tabWidth = face.glyph(U' ').advance * 4.0f;
    float a = c == U'\t' ? tabWidth : face.glyph(c).advance;
    if (next) a += face.kerning(c, next);
    return a;
}

// Width of the line without its trailing spaces.
float widthOf(const FontFace& face, const std::u32string& s) {
    std::size_t end = s.size();
    while (end > 0 && isSpace(s[end - 1])) --end;
    float w = 0.0f;
    // Kerning stops at the last visible letter, so trailing spaces do not affect the width at all.
    for (std::size_t i = 0; i < end; ++i) w += advanceOf(face, s[i], i + 1 < end ? s[i + 1] : 0);
    return w;
}

// Appends at least one line, even for an empty paragraph, so blank lines keep their height. A
// width that is zero, negative or NaN turns wrapping off.
void wrapParagraph(const FontFace& face, const std::u32string& para, float maxWidth, bool wrap, std::vector<Line>& out) {
    if (!wrap || !(maxWidth > 0.0f)) {
        out.push_back({para, widthOf(face, para)});
        return;
    }
    std::u32string line;
    bool firstPiece = true;
    std::size_t i = 0;
    while (i < para.size()) {
        // The next word with the spaces before it.
        std::size_t wordStart = i;
        while (wordStart < para.size() && isSpace(para[wordStart])) ++wordStart;
        std::size_t j = wordStart;
        while (j < para.size() && !isSpace(para[j])) ++j;
        // A paragraph keeps its leading spaces; a wrapped line starts at its word.
        const std::size_t from = (firstPiece || !line.empty()) ? i : wordStart;
        const std::u32string piece = para.substr(from, j - from);
        const std::u32string word = para.substr(wordStart, j - wordStart);
        firstPiece = false;
        i = j;
        std::u32string candidate = line + piece;
        // With letters 10 wide, spaces 5, no kerning and a box of 50, "aa bb cc" measures 45 up to
        // "bb" and 70 with " cc", so "aa bb" is emitted and "cc" starts the next line.
        if (widthOf(face, candidate) <= maxWidth) {
            line = std::move(candidate);
            continue;
        }
        if (!line.empty()) {
            out.push_back({line, widthOf(face, line)});
            line.clear();
        }
        if (widthOf(face, word) <= maxWidth) {
            line = word;
            continue;
        }
        // A word wider than the box breaks between letters.
        for (char32_t c : word) {
            std::u32string next = line + c;
            // The emptiness test gives each line at least one letter, even in a box narrower than
            // that letter; without it blank lines would be emitted.
            if (!line.empty() && widthOf(face, next) > maxWidth) {
                out.push_back({line, widthOf(face, line)});
                line.assign(1, c);
            } else {
                line = std::move(next);
            }
        }
    }
    // Whatever is left, including the tail of a broken word, which later words may already have
    // joined.
    out.push_back({line, widthOf(face, line)});
}

}  // namespace

std::u32string TextLayout::decodeUtf8(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < s.size()) out.push_back(core::Utf8::next(s, i, cp) ? cp : kReplacement);
    return out;
}

TextLayout::Result TextLayout::layout(const FontFace& face, std::string_view utf8, glm::vec2 boxMin, glm::vec2 boxSize,
                                      HAlign h, VAlign v, bool wrap) {
    Result result;
    const std::u32string text = decodeUtf8(utf8);
    if (text.empty()) return result;

    std::vector<Line> lines;
    std::u32string para;
    for (char32_t c : text) {
        // Dropped so that a CR LF pair breaks the line once.
        if (c == U'\r') continue;
        if (c == U'\n') {
            wrapParagraph(face, para, boxSize.x, wrap, lines);
            para.clear();
        } else {
            para.push_back(c);
        }
    }
    // The last paragraph has no newline to end it; text ending in a newline therefore gets an
    // empty last line.
    wrapParagraph(face, para, boxSize.x, wrap, lines);

    const float lineHeight = face.lineHeight();
    // Three lines of height 20 with ascent 15 and descent 5 make 60; centred in a box 100 high,
    // the block starts 20 down. There is at least one line here, so the subtraction cannot wrap
    // round.
    const float blockHeight = static_cast<float>(lines.size() - 1) * lineHeight + face.ascent() + face.descent();
    float top = boxMin.y;
    if (v == VAlign::Middle) top += (boxSize.y - blockHeight) * 0.5f;
    else if (v == VAlign::Bottom) top += boxSize.y - blockHeight;

    float widest = 0.0f;
    for (std::size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        widest = std::max(widest, line.width);
        result.lineWidths.push_back(line.width);
        float x = boxMin.x;
        if (h == HAlign::Center) x += (boxSize.x - line.width) * 0.5f;
        else if (h == HAlign::Right) x += boxSize.x - line.width;
        x = std::round(x);
        // Computed from the top for each line, so rounding does not add up: steps of 18.4 from 0
        // give 0, 18, 37.
        const float baseline = std::round(top + face.ascent() + static_cast<float>(li) * lineHeight);
        for (std::size_t i = 0; i < line.text.size(); ++i) {
            const char32_t c = line.text[i];
            const FontFace::Glyph& g = face.glyph(c);
            // Spaces and glyphs without width get no quad but still advance the pen below.
            if (!isSpace(c) && g.x1 > g.x0) {
                PlacedGlyph p;
                // Only the drawn position is rounded; x keeps its fraction, so long lines do not
                // drift from their measured width.
                const float gx = std::round(x + g.x0);
                p.min = {gx, baseline + g.y0};
                p.max = {gx + (g.x1 - g.x0), baseline + g.y1};
                p.uvMin = {g.u0, g.v0};
                p.uvMax = {g.u1, g.v1};
                result.glyphs.push_back(p);
            }
            x += advanceOf(face, c, i + 1 < line.text.size() ? line.text[i + 1] : 0);
        }
    }
    result.blockSize = {widest, blockHeight};
    return result;
}

}  // namespace render
