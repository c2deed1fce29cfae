/*
 * Opens one font's bytes in two libraries: HarfBuzz answers for code points and extents in font
 * units, and FreeType draws coverage bitmaps. load() reads a file and passes the bytes to
 * fromBytes(), which builds both sides over one buffer the Font owns. After that the HarfBuzz font
 * no longer changes, while render() alters the FreeType face's size and current glyph, so two
 * render() calls on one font must not overlap.
 */
#include "platform/text/Font.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace text {

namespace {
constexpr const char* kTag = "TEXT";
}

// FreeType's library and face are not safe across threads; each font keeps its own, and
// drawing happens on the thread that renders.
struct Font::Impl {
    // Both libraries read this memory in place, so it must neither move nor change while the face
    // and the blob exist.
    std::vector<unsigned char> bytes;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    hb_blob_t* blob = nullptr;
    hb_face_t* hbFace = nullptr;
    hb_font_t* hbFont = nullptr;
    // The pixel size the face is set to; 0 means none yet, as render() asks for at least 1.
    mutable int sizedAt = 0;

    // Runs before bytes is freed, so the libraries let go of the buffer first. The face goes
    // before its library, which would otherwise free it too. The null checks let a font that
    // failed halfway be destroyed.
    ~Impl() {
        if (hbFont) hb_font_destroy(hbFont);
        if (hbFace) hb_face_destroy(hbFace);
        if (blob) hb_blob_destroy(blob);
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

std::unique_ptr<Font> Font::load(const std::filesystem::path& path, std::string name) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        core::Log::error(kTag, "font file not found: " + path.string());
        return nullptr;
    }
    std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return fromBytes(std::move(bytes), std::move(name));
}

std::unique_ptr<Font> Font::fromBytes(std::vector<unsigned char> bytes, std::string name) {
    // Anything shorter than a font's header cannot be one.
    if (bytes.size() < 12) {
        core::Log::error(kTag, "font '" + name + "' has no data");
        return nullptr;
    }
    std::unique_ptr<Font> font(new Font());
    font->name_ = std::move(name);
    Impl& impl = *font->impl_;
    impl.bytes = std::move(bytes);
    // The tests run in order, so a face is opened only in a working library. Fonts holding only
    // fixed-size bitmaps are refused as well. Returning null destroys the font, and ~Impl releases
    // what was made.
    if (FT_Init_FreeType(&impl.library) != 0 ||
        FT_New_Memory_Face(impl.library, impl.bytes.data(), static_cast<FT_Long>(impl.bytes.size()), 0, &impl.face) !=
            0 ||
        !FT_IS_SCALABLE(impl.face)) {
        core::Log::error(kTag, "font '" + font->name_ + "' is not a TrueType or OpenType font");
        return nullptr;
    }
    impl.blob = hb_blob_create(reinterpret_cast<const char*>(impl.bytes.data()),
                               static_cast<unsigned>(impl.bytes.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    impl.hbFace = hb_face_create(impl.blob, 0);
    // At least 1, because the metrics below are divided by it.
    const unsigned upem = std::max(1u, hb_face_get_upem(impl.hbFace));
    impl.hbFont = hb_font_create(impl.hbFace);
    // With the scale equal to units per em, results are font units: at 1000 per em, an advance of
    // 600 drawn at 20 pixels is 600 * 20 / 1000 = 12 pixels.
    hb_font_set_scale(impl.hbFont, static_cast<int>(upem), static_cast<int>(upem));
    hb_font_make_immutable(impl.hbFont);
    font->unitsPerEm_ = static_cast<float>(upem);
    hb_font_extents_t e{};
    // HarfBuzz gives the descender as negative, hence the sign changes: 800, -200 and a gap of 100
    // at 1000 per em give 0.8, 0.2 and 1.1. Without usable extents the defaults in the header
    // stay.
    if (hb_font_get_h_extents(impl.hbFont, &e) && e.ascender > 0) {
        font->ascent_ = static_cast<float>(e.ascender) / font->unitsPerEm_;
        font->descent_ = static_cast<float>(-e.descender) / font->unitsPerEm_;
        font->lineHeight_ = static_cast<float>(e.ascender - e.descender + e.line_gap) / font->unitsPerEm_;
    }
    return font;
}

bool Font::has(char32_t codepoint) const {
    hb_codepoint_t glyph = 0;
    // Glyph 0 is the font's missing-character box, so a mapping to it counts as not having the
    // character.
    return hb_font_get_nominal_glyph(impl_->hbFont, codepoint, &glyph) && glyph != 0;
}

hb_font_t* Font::shaping() const { return impl_->hbFont; }

bool Font::blank(std::uint32_t glyph) const {
    hb_glyph_extents_t e{};
    // Compared with 0 and not by sign, as HarfBuzz heights are normally negative. A glyph without
    // extents counts as blank.
    return !hb_font_get_glyph_extents(impl_->hbFont, glyph, &e) || e.width == 0 || e.height == 0;
}

Font::Bitmap Font::render(std::uint32_t glyph, int pixelSize) const {
    Bitmap out;
    const int px = std::clamp(pixelSize, 1, static_cast<int>(kMaxPixelSize));
    FT_Face face = impl_->face;
    // sizedAt changes only after success, so a size that failed is tried again on the next call.
    if (impl_->sizedAt != px) {
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(px)) != 0) return out;
        impl_->sizedAt = px;
    }
    // Light hinting snaps heights only, so the bitmaps keep the unhinted advances the layout
    // measured with.
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_LIGHT) != 0) return out;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
    const FT_Bitmap& b = face->glyph->bitmap;
    // The copy below takes one byte per pixel, which holds only for the gray format.
    if (b.pixel_mode != FT_PIXEL_MODE_GRAY || b.width == 0 || b.rows == 0) return out;
    out.width = static_cast<int>(b.width);
    out.height = static_cast<int>(b.rows);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
    for (int y = 0; y < out.height; ++y) {
        // Rows in FreeType's buffer may be padded, while ours are packed: with width 5 and pitch
        // 8, row 2 is read from byte 16 and stored at 10.
        const unsigned char* row = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
        std::copy(row, row + out.width, out.pixels.begin() + static_cast<std::ptrdiff_t>(y) * out.width);
    }
    return out;
}

}  // namespace text
