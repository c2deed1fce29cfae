#include "platform/text/Font.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/Shaper.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextMetrics.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using text::TextLayout;
using text::TextMetrics;

const std::string kEllipsis = "\xE2\x80\xA6";

bool endsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

struct Name {
    const char* script;
    std::string text;
};

std::string repeat(const std::string& s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += s;
    return out;
}

const std::vector<Name>& names() {
    static const std::vector<Name> all = {
        {"Latin long", "The Unbelievably Long Title Of A Remastered Deluxe Edition Track (Live At Wembley, 1986).mp3"},
        {"Latin short", "Intro.mp3"},
        {"Cyrillic", "Пётр Ильич Чайковский — Щелкунчик, соч. 71: Вальс цветов"},
        {"Greek", "Μίκης Θεοδωράκης — Το τραγούδι του Ζορμπά"},
        {"CJK", "坂本龍一 - 戦場のメリークリスマス (音楽) 東京"},
        {"Arabic", "أم كلثوم - أنت عمري - موسيقى عربية كلاسيكية"},
        {"Hebrew", "שלום עליכם - שיר ישראלי ישן ומוכר מאוד"},
        {"Devanagari", "लता मंगेशकर - संगीत की दुनिया के गीत"},
        {"Mixed", "Track 07 · Пётр · 音楽 · موسيقى · संगीत"},
        {"No font", repeat("\xF0\x9F\x8E\xB5\xEE\x80\x80", 30)},  // a music emoji and a private-use one
    };
    return all;
}

// For every name and a table of boxes: what the ellipsis leaves measures within the box, ends
// in "…" exactly when it was cut, and is cut exactly when the whole would not fit.
TEST(TextFit, EllipsisKeepsEveryScriptInsideItsBox) {
    for (const Name& n : names()) {
        for (float box : {60.0f, 180.0f, 400.0f, 2000.0f}) {
            SCOPED_TRACE(std::string(n.script) + " in " + std::to_string(box));
            const float whole = TextMetrics::measure("DejaVuSans", 27, n.text).width;
            const TextMetrics::Fit fit = TextMetrics::fit("DejaVuSans", 27, n.text, box);
            EXPECT_LE(TextMetrics::measure("DejaVuSans", 27, fit.text).width, box + 0.01f);
            EXPECT_NEAR(TextMetrics::measure("DejaVuSans", 27, fit.text).width, fit.width, 0.01f);
            EXPECT_EQ(fit.cut, whole > box + 0.01f);
            EXPECT_EQ(endsWith(fit.text, kEllipsis), fit.cut);
            if (!fit.cut) {
                EXPECT_EQ(fit.text, n.text);
            } else if (box >= 180.0f) {
                EXPECT_GT(fit.width, box * 0.6f) << "cut no more than needed";
            }
            // Keeping the end, for paths, holds the same.
            const TextMetrics::Fit tail = TextMetrics::fitEnd("DejaVuSans", 27, n.text, box);
            EXPECT_LE(TextMetrics::measure("DejaVuSans", 27, tail.text).width, box + 0.01f);
            EXPECT_EQ(tail.cut, whole > box + 0.01f);
            EXPECT_EQ(tail.text.rfind(kEllipsis, 0) == 0, tail.cut);
        }
    }
}

// A cut never splits a cluster: no Devanagari vowel sign or virama is left without its letter,
// and no vowel sign starts the kept end.
TEST(TextFit, EllipsisCutsAtClusterBoundaries) {
    const std::string line = repeat("संगीत स्त्री ", 8);
    for (float box = 40.0f; box < 600.0f; box += 7.0f) {
        const TextMetrics::Fit fit = TextMetrics::fit("DejaVuSans", 27, line, box);
        ASSERT_TRUE(fit.cut);
        const std::u32string kept = TextLayout::decodeUtf8(fit.text.substr(0, fit.text.size() - kEllipsis.size()));
        if (kept.empty()) continue;
        const std::u32string whole = TextLayout::decodeUtf8(line);
        ASSERT_EQ(whole.compare(0, kept.size(), kept), 0);
        const char32_t next = whole[kept.size()];
        EXPECT_FALSE(next >= 0x093E && next <= 0x094D) << "cut before a mark, at " << box;
        EXPECT_NE(kept.back(), U'\u094D') << "cut inside a conjunct, at " << box;
    }
}

text::Shaper::Line shape(const std::string& s, const char* font = "DejaVuSans") {
    text::FontSet& set = text::FontSet::shared();
    return text::Shaper::shape(set, *set.font(font), 32.0f, TextLayout::decodeUtf8(s));
}

// Per character the first font that has it; a character none has is the main font's box, once.
TEST(TextFallback, PicksTheFirstFontWithTheCharacter) {
    struct Case {
        std::string text;
        std::string font;
    };
    const Case cases[] = {{"Drift", "DejaVuSans"},
                          {"Щелкунчик", "DejaVuSans"},
                          {"Ζορμπά", "DejaVuSans"},
                          {"موسيقى", "DejaVuSans"},
                          {"שלום", "DejaVuSans"},
                          {"音楽", "DroidSansFallbackFull"},
                          {"メリー", "DroidSansFallbackFull"},
                          {"संगीत", "Lohit-Devanagari"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto line = shape(c.text);
        ASSERT_FALSE(line.glyphs.empty());
        for (const auto& g : line.glyphs) {
            EXPECT_EQ(g.font->name(), c.font);
            EXPECT_NE(g.id, 0u) << "drawn as a box";
        }
    }
    // From a bold label too.
    for (const auto& g : shape("音楽", "DejaVuSans-Bold").glyphs) EXPECT_EQ(g.font->name(), "DroidSansFallbackFull");

    const auto privateUse = shape("\xEE\x80\x80");  // U+E000
    ASSERT_EQ(privateUse.glyphs.size(), 1u);
    EXPECT_EQ(privateUse.glyphs[0].font->name(), "DejaVuSans");
    EXPECT_EQ(privateUse.glyphs[0].id, 0u);
    EXPECT_GT(privateUse.width, 0.0f);
    // The box has ink: it is drawn, not left blank or replaced by '?'.
    text::GlyphAtlas atlas;
    const auto& box = atlas.glyph(*privateUse.glyphs[0].font, 32, 0);
    EXPECT_GT(box.width, 4);
    EXPECT_GT(box.height, 8);
    EXPECT_NE(shape("?").glyphs[0].id, 0u);

    // A mixed line switches fonts run by run.
    std::set<std::string> used;
    for (const auto& g : shape("Track 音楽 संगीत").glyphs) used.insert(g.font->name());
    EXPECT_EQ(used, (std::set<std::string>{"DejaVuSans", "DroidSansFallbackFull", "Lohit-Devanagari"}));
}

// Arabic and Hebrew read right to left: the first letter's glyph is the rightmost. Arabic
// letters join: the same letter takes a different form at the start, middle and end.
TEST(TextShaping, RightToLeftScriptsComeOutReversedAndJoined) {
    for (const std::string word : {"موسيقى", "שלום"}) {
        SCOPED_TRACE(word);
        const auto line = shape(word);
        EXPECT_TRUE(line.rightToLeft);
        ASSERT_GT(line.glyphs.size(), 2u);
        for (std::size_t i = 1; i < line.glyphs.size(); ++i) {
            EXPECT_LE(line.glyphs[i].cluster, line.glyphs[i - 1].cluster);
            EXPECT_GE(line.glyphs[i].x, line.glyphs[i - 1].x);
        }
        EXPECT_EQ(line.glyphs.back().cluster, 0u);
    }
    const auto beh = shape("ببب");
    ASSERT_EQ(beh.glyphs.size(), 3u);
    std::set<std::uint32_t> forms;
    for (const auto& g : beh.glyphs) forms.insert(g.id);
    EXPECT_EQ(forms.size(), 3u) << "initial, medial and final forms";
    EXPECT_FALSE(shape("Drift").rightToLeft);

    // Devanagari: a vowel sign written before its consonant is drawn left of it.
    const auto ki = shape("कि");
    ASSERT_EQ(ki.glyphs.size(), 2u);
    EXPECT_EQ(ki.glyphs[0].cluster, ki.glyphs[1].cluster) << "one cluster";
}

// A megabyte-long name lays out the same handful of glyphs as a short one that is cut.
TEST(TextFit, AMegabyteNameLaysOutOnlyWhatCanShow) {
    text::FontSet& set = text::FontSet::shared();
    const text::Font& font = *set.font("DejaVuSans");
    const std::string huge = repeat("Very long name ", 70000);  // about 1 MB
    ASSERT_GT(huge.size(), 1000000u);
    TextLayout::Options o;
    o.overflow = text::Overflow::Ellipsis;
    const auto big = TextLayout::layout(set, font, 27, huge, {400, 40}, o);
    const auto small = TextLayout::layout(set, font, 27, huge.substr(0, 3000), {400, 40}, o);
    EXPECT_TRUE(big.cut);
    EXPECT_LE(big.shapedCodepoints, TextLayout::oneLineLimit(400, 27));
    EXPECT_EQ(big.glyphs.size(), small.glyphs.size());
    EXPECT_EQ(big.shown, small.shown);
    EXPECT_LE(big.lineWidths[0], 400.0f);
    // Keeping the end of a huge path reads only its end.
    EXPECT_EQ(TextMetrics::fitEnd("DejaVuSans", 27, huge, 300).text,
              TextMetrics::fitEnd("DejaVuSans", 27, huge.substr(huge.size() - 3000), 300).text);
    // Any label, even one that runs past its box, shapes a bounded amount.
    EXPECT_LE(TextLayout::layout(set, font, 27, huge, {400, 40}, TextLayout::Options{}).shapedCodepoints,
              TextLayout::kMaxCodepoints);
    o.overflow = text::Overflow::Marquee;
    EXPECT_LE(TextLayout::layout(set, font, 27, huge, {400, 40}, o).shapedCodepoints,
              TextLayout::oneLineLimit(400, 27));
}

// A wrapped label with an ellipsis keeps the lines its box holds and ends the last in "…".
TEST(TextFit, WrappedEllipsisEndsTheLastLineThatFits) {
    text::FontSet& set = text::FontSet::shared();
    TextLayout::Options o;
    o.wrap = true;
    o.overflow = text::Overflow::Ellipsis;
    const std::string message = repeat("Сохранено в плейлист «Любимое». ", 12);
    const auto r = TextLayout::layout(set, *set.font("DejaVuSans"), 28, message, {500, 110}, o);
    EXPECT_TRUE(r.cut);
    EXPECT_EQ(r.lineWidths.size(), 3u);
    for (float w : r.lineWidths) EXPECT_LE(w, 500.0f);
    EXPECT_EQ(r.shown.back(), U'\u2026');
    const auto fits = TextLayout::layout(set, *set.font("DejaVuSans"), 28, "Saved.", {500, 110}, o);
    EXPECT_FALSE(fits.cut);
    EXPECT_EQ(fits.shown, U"Saved.");
}

TEST(TextMarquee, ScrollsToTheEndAndBackWithPausesAndOnlyWhenTooWide) {
    const float excess = 120.0f;
    const float speed = 40.0f;  // 3 s across
    const double p = TextLayout::kMarqueePause;
    struct Case {
        double t;
        float offset;
    };
    for (const Case c : {Case{0.0, 0.0f}, Case{p * 0.9, 0.0f}, Case{p + 1.5, 60.0f}, Case{p + 3.0 + 0.1, 120.0f},
                         Case{2 * p + 3.0 + 1.5, 60.0f}, Case{2 * p + 6.0 + 0.5, 0.0f}, Case{4 * p + 12.0, 0.0f}}) {
        SCOPED_TRACE(c.t);
        EXPECT_NEAR(TextLayout::marqueeOffset(excess, c.t, speed), c.offset, 0.01f);
    }
    EXPECT_EQ(TextLayout::marqueeOffset(0.0f, 5.0, speed), 0.0f);
    EXPECT_EQ(TextLayout::marqueeOffset(-10.0f, 5.0, speed), 0.0f);

    // A marquee too wide for its box starts at the text's start; one that fits sits as aligned.
    text::FontSet& set = text::FontSet::shared();
    TextLayout::Options o;
    o.h = TextLayout::HAlign::Center;
    o.overflow = text::Overflow::Marquee;
    const auto wide = TextLayout::layout(set, *set.font("DejaVuSans"), 27, names()[0].text, {300, 40}, o);
    EXPECT_FALSE(wide.cut);
    EXPECT_GT(wide.lineWidths[0], 300.0f);
    EXPECT_NEAR(wide.glyphs.front().origin.x, 0.0f, 2.0f);
    const auto narrow = TextLayout::layout(set, *set.font("DejaVuSans"), 27, "Intro", {300, 40}, o);
    EXPECT_NEAR(narrow.glyphs.front().origin.x, (300.0f - narrow.lineWidths[0]) / 2, 2.0f);
}

// The atlas grows by pages as glyphs arrive, and draws each glyph once.
TEST(GlyphAtlas, AddsPagesAsNeededAndKeepsEachGlyphOnce) {
    text::FontSet& set = text::FontSet::shared();
    const text::Font& cjk = *set.font("DroidSansFallbackFull");
    ASSERT_EQ(cjk.name(), "DroidSansFallbackFull");
    std::string many;
    for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) many += TextLayout::encodeUtf8(std::u32string(1, c));
    const auto line = text::Shaper::shape(set, cjk, 72, TextLayout::decodeUtf8(many));
    text::GlyphAtlas atlas;
    for (const auto& g : line.glyphs) {
        const auto& s = atlas.glyph(*g.font, 72, g.id);
        ASSERT_GE(s.page, 0);
        EXPECT_LE(s.x + s.width, text::GlyphAtlas::kPageSize);
        EXPECT_LE(s.y + s.height, text::GlyphAtlas::kPageSize);
    }
    EXPECT_GT(atlas.pages().size(), 1u);
    const std::size_t count = atlas.glyphCount();
    const auto& again = atlas.glyph(*line.glyphs[0].font, 72, line.glyphs[0].id);
    EXPECT_EQ(atlas.glyphCount(), count);
    EXPECT_EQ(again.page, 0);
    // The same glyph at another size is another slot.
    atlas.glyph(*line.glyphs[0].font, 30, line.glyphs[0].id);
    EXPECT_EQ(atlas.glyphCount(), count + 1);
}

}  // namespace
