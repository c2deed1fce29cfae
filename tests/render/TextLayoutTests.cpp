#include "platform/core/AssetPaths.h"
#include "platform/core/LogCapture.h"
#include "platform/render/FontFace.h"
#include "platform/render/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using render::FontFace;
using render::TextLayout;

class Text : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        auto data = FontFace::readFile(core::AssetPaths::resolve("fonts/DejaVuSans.ttf"));
        ASSERT_TRUE(data) << "the shipped font is missing";
        face_ = FontFace::bake(data, "DejaVuSans", 32.0f).release();
        ASSERT_NE(face_, nullptr);
    }
    static void TearDownTestSuite() {
        delete face_;
        face_ = nullptr;
    }
    static TextLayout::Result lay(std::string_view s, glm::vec2 size = {400, 200},
                                  TextLayout::HAlign h = TextLayout::HAlign::Left,
                                  TextLayout::VAlign v = TextLayout::VAlign::Top, bool wrap = true) {
        return TextLayout::layout(*face_, s, {100, 50}, size, h, v, wrap);
    }
    static float minX(const TextLayout::Result& r) {
        float m = 1e9f;
        for (const auto& g : r.glyphs) m = std::min(m, g.min.x);
        return m;
    }
    static float maxX(const TextLayout::Result& r) {
        float m = -1e9f;
        for (const auto& g : r.glyphs) m = std::max(m, g.max.x);
        return m;
    }
    static inline FontFace* face_ = nullptr;
};

TEST_F(Text, WrapsWordsInsideTheBoxAndBreaksWordsWiderThanIt) {
    const auto r = lay("The quick brown fox jumps over the lazy dog", {160, 400});
    ASSERT_GT(r.lineWidths.size(), 2u);
    for (float w : r.lineWidths) EXPECT_LE(w, 160.0f);
    // A glyph may overhang its advance by a pixel.
    EXPECT_GE(minX(r), 100.0f - 1.0f);
    EXPECT_LE(maxX(r), 260.0f + 1.0f);
    EXPECT_EQ(r.glyphs.size(), 35u) << "every letter drawn, spaces not";

    const auto unwrapped = lay("The quick brown fox jumps over the lazy dog", {160, 400}, TextLayout::HAlign::Left,
                               TextLayout::VAlign::Top, false);
    EXPECT_EQ(unwrapped.lineWidths.size(), 1u);
    EXPECT_GT(unwrapped.lineWidths[0], 160.0f);

    const auto longWord = lay("Supercalifragilistic", {100, 400});
    EXPECT_GT(longWord.lineWidths.size(), 1u);
    for (float w : longWord.lineWidths) EXPECT_LE(w, 100.0f);

    EXPECT_EQ(lay("one\ntwo\n\nfour").lineWidths.size(), 4u);
}

TEST_F(Text, AlignsLinesAndTheBlockInsideTheBox) {
    struct Case {
        TextLayout::HAlign h;
        TextLayout::VAlign v;
    };
    const glm::vec2 box{400, 200};
    for (const Case c : {Case{TextLayout::HAlign::Left, TextLayout::VAlign::Top},
                         Case{TextLayout::HAlign::Center, TextLayout::VAlign::Middle},
                         Case{TextLayout::HAlign::Right, TextLayout::VAlign::Bottom}}) {
        const auto r = lay("Drift", box, c.h, c.v);
        ASSERT_FALSE(r.glyphs.empty());
        const float left = minX(r) - 100.0f;
        const float right = 500.0f - maxX(r);
        float top = 1e9f, bottom = -1e9f;
        for (const auto& g : r.glyphs) {
            top = std::min(top, g.min.y - 50.0f);
            bottom = std::max(bottom, 250.0f - g.max.y);
        }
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

TEST_F(Text, DecodesUtf8AndShowsBadBytesAsQuestionMarks) {
    EXPECT_EQ(TextLayout::decodeUtf8("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x9A\x97"), std::u32string(U"a\u00e9\u20ac\U0001F697"));
    EXPECT_EQ(TextLayout::decodeUtf8("\xFF" "a" "\xC3"), std::u32string(U"?a?")) << "stray and cut-off bytes";
    EXPECT_EQ(TextLayout::decodeUtf8("\xC0\xAF"), std::u32string(U"?")) << "overlong form";
    // Latin-1 and the euro sign are in the atlas; a car emoji is not and draws as '?'.
    EXPECT_TRUE(face_->has(U'\u00e9'));
    EXPECT_TRUE(face_->has(U'\u20ac'));
    EXPECT_FALSE(face_->has(U'\U0001F697'));
    EXPECT_EQ(face_->glyph(U'\U0001F697').advance, face_->glyph(U'?').advance);
    EXPECT_EQ(lay("\xC3\xA9t\xC3\xA9").glyphs.size(), 3u);
    EXPECT_TRUE(lay("").glyphs.empty());
}

TEST_F(Text, KerningPullsPairsTogether) {
    const float apart = face_->glyph(U'A').advance + face_->glyph(U'V').advance;
    const auto r = lay("AV", {400, 200}, TextLayout::HAlign::Left, TextLayout::VAlign::Top, false);
    EXPECT_LT(r.lineWidths[0], apart - 0.5f);
}

TEST(Fonts, MissingOrBrokenFontFilesAreLoggedAndGiveNothing) {
    core::LogCapture log;
    EXPECT_FALSE(FontFace::readFile("/nonexistent/font.ttf"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "not found"));
    auto junk = std::make_shared<const std::vector<unsigned char>>(std::vector<unsigned char>(200, 7));
    EXPECT_FALSE(FontFace::bake(junk, "junk", 20.0f));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "not a TrueType font"));
    EXPECT_FALSE(FontFace::bake(nullptr, "none", 20.0f));
}

}  // namespace
