/*
 * Checks how a string becomes placed glyphs: UTF-8 decoding, wrapping, alignment, kerning, and the
 * fallback when a font or character is missing. The layout tests share one font pointer, set
 * before the first of them runs, and send text through a helper that lays it out at size 32. Where
 * the position of visible pixels matters, the result goes on to a second helper that looks up each
 * glyph's bitmap and returns the bounds of them all. The font loading tests stand apart and read
 * the captured log as well as the return values.
 */
#include "platform/core/LogCapture.h"
#include "platform/text/Font.h"
#include "platform/text/FontSet.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextLayout.h"
#include "platform/text/TextMetrics.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using text::TextLayout;

// The glyphs' drawn rectangles, through the glyph atlas, in a box whose corner is at (100, 50).
struct Ink {
    // Starts inside out so that the first glyph sets all four bounds. With no glyphs it stays that
    // way, so callers that compare edges need text that draws something.
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
};

class Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = text::FontSet::shared().font("DejaVuSans");
        ASSERT_NE(font_, nullptr) << "the shipped font is missing";
        ASSERT_EQ(font_->name(), "DejaVuSans");
    }
    // The size 32 here must match the one passed to the atlas in ink(), or the measured bitmaps
    // would not belong to this layout.
    static TextLayout::Result lay(std::string_view s, glm::vec2 size = {400, 200},
                                  TextLayout::HAlign h = TextLayout::HAlign::Left,
                                  TextLayout::VAlign v = TextLayout::VAlign::Top, bool wrap = true) {
        TextLayout::Options o;
        o.h = h;
        o.v = v;
        o.wrap = wrap;
        return TextLayout::layout(text::FontSet::shared(), *font_, 32.0f, s, size, o);
    }
    static Ink ink(const TextLayout::Result& r) {
        // Static, so glyphs already drawn for one test are reused by the next.
        static text::GlyphAtlas atlas;
        Ink out;
        for (const auto& g : r.glyphs) {
            const auto& slot = atlas.glyph(*g.font, 32, g.id);
            const float x = 100.0f + std::round(g.origin.x) + static_cast<float>(slot.left);
            // The slot's top is subtracted because it counts up from the baseline while y grows
            // downwards; left is simply added.
            const float y = 50.0f + std::round(g.origin.y) - static_cast<float>(slot.top);
            out.minX = std::min(out.minX, x);
            out.maxX = std::max(out.maxX, x + static_cast<float>(slot.width));
            out.minY = std::min(out.minY, y);
            out.maxY = std::max(out.maxY, y + static_cast<float>(slot.height));
        }
        return out;
    }
    static inline const text::Font* font_ = nullptr;
};

TEST_F(Text, WrapsWordsInsideTheBoxAndBreaksWordsWiderThanIt) {
    const auto r = lay("The quick brown fox jumps over the lazy dog", {160, 400});
    ASSERT_GT(r.lineWidths.size(), 2u);
    for (float w : r.lineWidths) EXPECT_LE(w, 160.0f);
    // A glyph may overhang its advance by a pixel.
    EXPECT_GE(ink(r).minX, 100.0f - 1.0f);
    // 260 is the box's left edge at 100 plus its width of 160.
    EXPECT_LE(ink(r).maxX, 260.0f + 1.0f);
    // The sentence has 43 characters, 8 of them spaces, which leaves 35.
    EXPECT_EQ(r.glyphs.size(), 35u) << "every letter drawn, spaces not";

    const auto unwrapped = lay("The quick brown fox jumps over the lazy dog", {160, 400}, TextLayout::HAlign::Left,
                               TextLayout::VAlign::Top, false);
    EXPECT_EQ(unwrapped.lineWidths.size(), 1u);
    EXPECT_GT(unwrapped.lineWidths[0], 160.0f);

    const auto longWord = lay("Supercalifragilistic", {100, 400});
    EXPECT_GT(longWord.lineWidths.size(), 1u);
    for (float w : longWord.lineWidths) EXPECT_LE(w, 100.0f);

    // The empty line between the two newlines counts too: "one", "two", "", "four".
    EXPECT_EQ(lay("one\ntwo\n\nfour").lineWidths.size(), 4u);
}

TEST_F(Text, AlignsLinesAndTheBlockInsideTheBox) {
    struct Case {
        TextLayout::HAlign h;
        TextLayout::VAlign v;
    };
    const glm::vec2 box{400, 200};
    // Three pairs are enough to use each horizontal and each vertical value once.
    for (const Case c : {Case{TextLayout::HAlign::Left, TextLayout::VAlign::Top},
                         Case{TextLayout::HAlign::Center, TextLayout::VAlign::Middle},
                         Case{TextLayout::HAlign::Right, TextLayout::VAlign::Bottom}}) {
        const auto r = lay("Drift", box, c.h, c.v);
        ASSERT_FALSE(r.glyphs.empty());
        const Ink i = ink(r);
        const float left = i.minX - 100.0f;
        // The far edges are 100 + 400 = 500 across and 50 + 200 = 250 down, so all four values are
        // gaps between ink and box.
        const float right = 500.0f - i.maxX;
        const float top = i.minY - 50.0f;
        const float bottom = 250.0f - i.maxY;
        switch (c.h) {
        case TextLayout::HAlign::Left: EXPECT_LT(left, 5.0f); break;
        case TextLayout::HAlign::Right: EXPECT_LT(right, 5.0f); break;
        case TextLayout::HAlign::Center: EXPECT_NEAR(left, right, 4.0f); break;
        }
        switch (c.v) {
        case TextLayout::VAlign::Top: EXPECT_LT(top, 12.0f); break;
        case TextLayout::VAlign::Bottom: EXPECT_LT(bottom, 12.0f); break;
        case TextLayout::VAlign::Middle: EXPECT_NEAR(top, bottom, 8.0f); break;
        }
    }
}

TEST_F(Text, DecodesUtf8AndShowsBadBytesAsTheReplacementCharacter) {
    // One character each of one, two, three and four bytes, so ten bytes give four code points.
    EXPECT_EQ(TextLayout::decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97"),
              std::u32string(U"a\u00e9\u20ac\U0001F697"));
    // The literal is split because a hex escape takes every hex digit that follows: "\xFFa" would
    // be read as one escape, not a byte and a letter.
    EXPECT_EQ(TextLayout::decodeUtf8("\xFF"
                                     "a"
                                     "\xC3"),
              std::u32string(U"\uFFFDa\uFFFD"))
        << "stray and cut-off bytes";
    // Both bytes together give one replacement character, not one each.
    EXPECT_EQ(TextLayout::decodeUtf8("\xC0\xAF"), std::u32string(U"\uFFFD")) << "overlong form";
    EXPECT_EQ(TextLayout::encodeUtf8(U"a\u00e9\u20ac\U0001F697"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97");
    EXPECT_TRUE(font_->has(U'\u00e9'));
    EXPECT_TRUE(font_->has(U'\u20ac'));
    EXPECT_TRUE(font_->has(U'\uFFFD'));
    // A car emoji is in no font of the set: it draws once, as the main font's box.
    EXPECT_FALSE(font_->has(U'\U0001F697'));
    const auto car = lay("\xF0\x9F\x9A\x97");
    ASSERT_EQ(car.glyphs.size(), 1u);
    EXPECT_EQ(car.glyphs[0].font, font_);
    EXPECT_EQ(car.glyphs[0].id, 0u);
    EXPECT_EQ(lay("\xC3\xA9t\xC3\xA9").glyphs.size(), 3u);
    EXPECT_TRUE(lay("").glyphs.empty());
}

TEST_F(Text, KerningPullsPairsTogether) {
    const float apart = text::TextMetrics::measure("DejaVuSans", 32, "A").width +
                        text::TextMetrics::measure("DejaVuSans", 32, "V").width;
    // Unwrapped, so the pair stays on one line and its first width covers both letters.
    const auto r = lay("AV", {400, 200}, TextLayout::HAlign::Left, TextLayout::VAlign::Top, false);
    EXPECT_LT(r.lineWidths[0], apart - 0.5f);
}

TEST(Fonts, MissingOrBrokenFontFilesAreLoggedAndGiveNothing) {
    // Declared before the loads so that it is already capturing when they log.
    core::LogCapture log;
    EXPECT_FALSE(text::Font::load("/nonexistent/font.ttf", "none"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "not found"));
    // Parentheses make 200 bytes of value 7; braces would make just two bytes, 200 and 7.
    EXPECT_FALSE(text::Font::fromBytes(std::vector<unsigned char>(200, 7), "junk"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "not a TrueType"));
    EXPECT_FALSE(text::Font::fromBytes({}, "none"));
    // An unknown name is logged and draws in the default font.
    const text::Font* f = text::FontSet::shared().font("NoSuchFont");
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->name(), "DejaVuSans");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "NoSuchFont"));
    // A name shaped like a path ends up with the default font, just as any unknown name does.
    EXPECT_EQ(text::FontSet::shared().font("../etc/passwd")->name(), "DejaVuSans");
}

}  // namespace
