/*
 * Turns code points into positioned glyphs in three passes. itemize() cuts the text into runs,
 * each run goes through HarfBuzz on its own, and the shaped runs are then laid end to end with one
 * running pen. Runs are kept in logical order until the last pass, where the line's direction
 * decides whether their order is reversed.
 */
#include "platform/text/Shaper.h"

#include "platform/text/Font.h"
#include "platform/text/FontSet.h"

#include <hb.h>

#include <algorithm>

namespace text {

namespace {

// Covers the code points from begin up to but not including end.
struct Run {
    std::size_t begin = 0;
    std::size_t end = 0;
    const Font* font = nullptr;
    hb_script_t script = HB_SCRIPT_COMMON;
};

bool neutral(hb_script_t s) { return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN; }

// Marks, joiners and selectors belong with the character before them.
bool attaches(hb_unicode_funcs_t* uf, char32_t c) {
    switch (hb_unicode_general_category(uf, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_FORMAT: return true;
    default: return false;
    }
}

std::vector<Run> itemize(FontSet& fonts, const Font& primary, std::u32string_view text) {
    hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t c = text[i];
        const hb_script_t script = hb_unicode_script(uf, c);
        Run* last = runs.empty() ? nullptr : &runs.back();
        // Spaces, digits and marks stay in the run they follow when its font has them.
        if (last && (attaches(uf, c) || (neutral(script) && last->font->has(c)))) {
            // Only the end moves. The script is left alone, so a run of neutral characters can
            // still take the first strong script that follows, and a mark never leaves its base
            // even if the run's font lacks it.
            last->end = i + 1;
            continue;
        }
        const Font* font = fonts.fontFor(primary, c);
        // A character no font has is the primary font's missing-glyph box.
        if (!font) font = last ? last->font : &primary;
        // In "(12) abc" the bracket opens a neutral run, the digits and space join it, and "a"
        // from the same font gives it the Latin script. A Cyrillic letter after "abc" would start
        // a new run even in the same font.
        if (last && last->font == font && (neutral(script) || neutral(last->script) || script == last->script)) {
            if (neutral(last->script)) last->script = script;
            last->end = i + 1;
            continue;
        }
        runs.push_back({i, i + 1, font, script});
    }
    return runs;
}

}  // namespace

Shaper::Line Shaper::shape(FontSet& fonts, const Font& primary, float pixelSize, std::u32string_view text) {
    Line line;
    if (text.empty()) return line;
    std::vector<Run> runs = itemize(fonts, primary, text);
    std::vector<std::vector<Glyph>> shaped(runs.size());
    std::vector<bool> rtl(runs.size(), false);
    hb_buffer_t* buffer = hb_buffer_create();
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        hb_buffer_clear_contents(buffer);
        // The whole text as context, so joining forms at a run's edges come out right.
        hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(run.begin), static_cast<int>(run.end - run.begin));
        // Clearing the buffer also dropped the last run's script and direction, so both are
        // guessed afresh here. hb_shape needs the direction set.
        hb_buffer_guess_segment_properties(buffer);
        rtl[r] = hb_buffer_get_direction(buffer) == HB_DIRECTION_RTL;
        hb_shape(run.font->shaping(), buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &count);
        // Font units to pixels: an advance of 1024 in a font of 2048 units per em is 8 pixels at
        // size 16.
        const float scale = pixelSize / run.font->unitsPerEm();
        shaped[r].reserve(count);
        for (unsigned g = 0; g < count; ++g) {
            Glyph out;
            out.font = run.font;
            out.id = info[g].codepoint;
            // Counts from the start of the whole text, not of the run, because the buffer was
            // given the whole text with an offset.
            out.cluster = info[g].cluster;
            out.dx = static_cast<float>(pos[g].x_offset) * scale;
            // HarfBuzz offsets point up; the sign flips to match y down.
            out.dy = -static_cast<float>(pos[g].y_offset) * scale;
            out.advance = static_cast<float>(pos[g].x_advance) * scale;
            shaped[r].push_back(out);
        }
    }
    hb_buffer_destroy(buffer);

    // The line's direction is its first strong run's; a right-to-left line reads its runs
    // from the right. Runs inside keep their own order.
    for (std::size_t r = 0; r < runs.size(); ++r)
        if (!neutral(runs[r].script)) {
            line.rightToLeft = rtl[r];
            break;
        }
    std::vector<std::size_t> order(runs.size());
    for (std::size_t r = 0; r < runs.size(); ++r) order[r] = r;
    // Only whole runs change places: 0, 1, 2 becomes 2, 1, 0. HarfBuzz already returns a
    // right-to-left run's glyphs from left to right.
    if (line.rightToLeft) std::reverse(order.begin(), order.end());
    float x = 0.0f;
    for (std::size_t r : order)
        for (Glyph g : shaped[r]) {
            g.x = x;
            x += g.advance;
            line.glyphs.push_back(g);
        }
    line.width = x;
    return line;
}

}  // namespace text
