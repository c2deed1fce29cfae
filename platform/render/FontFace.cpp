/*
 * Bakes a font file into one glyph atlas with stb_truetype and answers metric, glyph and kerning
 * queries from it. readFile loads the bytes, and bake checks them, packs the character ranges into
 * the first atlas size that fits and fills the glyph map. After that the glyphs and the atlas stay
 * fixed; only the kerning cache still grows. The font bytes are kept for the face's whole life
 * because kerning is read from them on demand.
 */
#include "platform/render/FontFace.h"

#include "platform/core/Log.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

// Symbols a game menu and a music player reach for.
const int kSymbols[] = {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC, 0x2122,
                        0x2190, 0x2191, 0x2192, 0x2193, 0x25B2, 0x25B6, 0x25BC, 0x25C0, 0x25CF, 0x2605,
                        0x2606, 0x266A, 0x266B, 0x2713, 0x2715};

}  // namespace

// Keeps stb_truetype's types out of the header. info points into the bytes of data, so data has to
// live as long as info is used.
struct FontFace::Impl {
    FileData data;
    stbtt_fontinfo info{};
    float scale = 1.0f;
};

FontFace::FontFace() : impl_(std::make_unique<Impl>()) {}
FontFace::~FontFace() = default;

// Reads the whole file in binary mode, so no byte is translated. A null result can go straight to
// bake, which rejects it.
FontFace::FileData FontFace::readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        core::Log::error(kTag, "font file not found: " + path.string());
        return nullptr;
    }
    auto bytes = std::make_shared<std::vector<unsigned char>>(std::istreambuf_iterator<char>(in),
                                                              std::istreambuf_iterator<char>());
    if (bytes->empty()) {
        core::Log::error(kTag, "font file is empty: " + path.string());
        return nullptr;
    }
    return bytes;
}

std::unique_ptr<FontFace> FontFace::bake(FileData data, std::string name, float pixelSize) {
    // Anything shorter than a font's header cannot be one, and would be read past its end.
    if (!data || data->size() < 12) {
        core::Log::error(kTag, "font '" + name + "' has no data");
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it. Owning the face from here on
    // also frees it on each early return below.
    std::unique_ptr<FontFace> face(new FontFace());
    face->name_ = std::move(name);
    Impl& impl = *face->impl_;
    impl.data = std::move(data);
    const unsigned char* bytes = impl.data->data();
    // Index 0 picks the first font of a collection file; a negative offset means the data is not
    // recognised as a font.
    const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl.info, bytes, offset)) {
        core::Log::error(kTag, "font '" + face->name_ + "' is not a TrueType font");
        return nullptr;
    }
    // Rounding comes before clamping, so 0.4 becomes 0 and then 1. NaN and infinity fall back to
    // 16.
    const float px = std::isfinite(pixelSize) ? std::clamp(std::round(pixelSize), 1.0f, kMaxPixelSize) : 16.0f;
    face->pixelSize_ = px;
    impl.scale = stbtt_ScaleForMappingEmToPixels(&impl.info, px);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&impl.info, &ascent, &descent, &gap);
    face->ascent_ = static_cast<float>(ascent) * impl.scale;
    // The font gives descent as a negative number. With ascent 800, descent -200, gap 100 and
    // scale 0.02, the face gets 16, 4 and a line height of 22.
    face->descent_ = static_cast<float>(-descent) * impl.scale;
    face->lineHeight_ = static_cast<float>(ascent - descent + gap) * impl.scale;

    std::vector<int> symbols(std::begin(kSymbols), std::end(kSymbols));
    // Printable ASCII, Latin-1's letters and signs, Latin Extended-A, then the symbols.
    constexpr int kRuns = 3;
    const int firsts[kRuns] = {32, 160, 256};
    const int counts[kRuns] = {95, 96, 128};
    std::vector<stbtt_packedchar> runChars[kRuns];
    std::vector<stbtt_packedchar> symbolChars(symbols.size());
    // Sized before the ranges take data() pointers below; a later resize could leave those
    // pointers dangling.
    for (int r = 0; r < kRuns; ++r) runChars[r].resize(static_cast<std::size_t>(counts[r]));
    stbtt_pack_range ranges[kRuns + 1] = {};
    for (int r = 0; r < kRuns; ++r) {
        // STBTT_POINT_SIZE makes the packer treat px as the em size, matching impl.scale. A plain
        // positive size would mean the height from ascent to descent, and glyphs would disagree
        // with the metrics and kerning.
        ranges[r].font_size = STBTT_POINT_SIZE(px);
        ranges[r].first_unicode_codepoint_in_range = firsts[r];
        ranges[r].num_chars = counts[r];
        ranges[r].chardata_for_range = runChars[r].data();
    }
    ranges[kRuns].font_size = STBTT_POINT_SIZE(px);
    ranges[kRuns].array_of_unicode_codepoints = symbols.data();
    ranges[kRuns].num_chars = static_cast<int>(symbols.size());
    ranges[kRuns].chardata_for_range = symbolChars.data();

    // The smallest square-ish atlas that holds them all.
    bool packed = false;
    for (int w = 256; w <= 4096 && !packed; w *= 2) {
        // Tries the half-height sheet before the square one: 256x128, 256x256, 512x256 and so on
        // up to 4096x4096.
        for (int h : {w / 2, w}) {
            std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_pack_context ctx;
            // Stride 0 means tightly packed rows. The one pixel of padding keeps linear filtering
            // from picking up a neighbouring glyph.
            if (!stbtt_PackBegin(&ctx, pixels.data(), w, h, 0, 1, nullptr)) continue;
            stbtt_PackSetOversampling(&ctx, 1, 1);
            // Zero means at least one character was not packed, so this buffer is dropped and the
            // next size starts from a blank one.
            const int ok = stbtt_PackFontRanges(&ctx, bytes, offset, ranges, kRuns + 1);
            stbtt_PackEnd(&ctx);
            if (ok) {
                face->atlas_ = std::move(pixels);
                face->atlasWidth_ = w;
                face->atlasHeight_ = h;
                packed = true;
                break;
            }
        }
    }
    if (!packed) {
        core::Log::error(kTag, "font '" + face->name_ + "' at " + std::to_string(static_cast<int>(px)) +
                                   " px does not fit a glyph atlas");
        return nullptr;
    }

    const float iw = 1.0f / static_cast<float>(face->atlasWidth_);
    const float ih = 1.0f / static_cast<float>(face->atlasHeight_);
    // Converts a packed character to a Glyph, with texel positions scaled to 0..1. Skipped
    // characters stay out of the map, so has() reports false and glyph() returns the fallback. The
    // space is exempt because its advance matters even without a picture.
    const auto add = [&](char32_t cp, const stbtt_packedchar& c) {
        // A character the font lacks would show the font's empty box; '?' reads better.
        if (cp != U' ' && stbtt_FindGlyphIndex(&impl.info, static_cast<int>(cp)) == 0) return;
        Glyph g;
        g.x0 = c.xoff;
        g.y0 = c.yoff;
        g.x1 = c.xoff2;
        g.y1 = c.yoff2;
        g.u0 = static_cast<float>(c.x0) * iw;
        g.v0 = static_cast<float>(c.y0) * ih;
        g.u1 = static_cast<float>(c.x1) * iw;
        g.v1 = static_cast<float>(c.y1) * ih;
        g.advance = c.xadvance;
        face->glyphs_.emplace(cp, g);
    };
    for (int r = 0; r < kRuns; ++r)
        for (int i = 0; i < counts[r]; ++i) add(static_cast<char32_t>(firsts[r] + i), runChars[r][static_cast<std::size_t>(i)]);
    for (std::size_t i = 0; i < symbols.size(); ++i) add(static_cast<char32_t>(symbols[i]), symbolChars[i]);
    // Runs once the map is filled. A font without '?' leaves fallback_ all zero, which has no area
    // and no advance.
    auto q = face->glyphs_.find(U'?');
    if (q != face->glyphs_.end()) face->fallback_ = q->second;
    return face;
}

const FontFace::Glyph& FontFace::glyph(char32_t codepoint) const {
    auto it = glyphs_.find(codepoint);
    return it != glyphs_.end() ? it->second : fallback_;
}

float FontFace::kerning(char32_t left, char32_t right) const {
    // The left character fills the high 32 bits, so the pairs AV and VA get different keys.
    const std::uint64_t key = (static_cast<std::uint64_t>(left) << 32) | right;
    auto it = kerning_.find(key);
    if (it != kerning_.end()) return it->second;
    const float k = static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(left),
                                                                      static_cast<int>(right))) *
                    impl_->scale;
    // Zero results are cached too, so a pair is looked up in the font once. This write happens in
    // a const method, so threads sharing a face must not call it at the same time.
    kerning_.emplace(key, k);
    return k;
}

}  // namespace render
