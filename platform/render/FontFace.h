#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace render {

// One font file at one pixel size, baked into a single-channel glyph atlas: Latin-1, Latin
// Extended-A and a few symbols (dashes, quotes, arrows, notes, stars). Characters outside the
// atlas draw as '?'. CPU only; the renderer uploads the atlas.
class FontFace {
public:
    struct Glyph {
        // The quad relative to the pen on the baseline, in pixels, y down.
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // Atlas coordinates, 0..1.
        float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
        float advance = 0;
    };

    // The font file's bytes; shared between the sizes baked from it.
    using FileData = std::shared_ptr<const std::vector<unsigned char>>;
    static FileData readFile(const std::filesystem::path& path);

    // Null, with a log line, when the data is not a font or the atlas cannot be packed.
    // `pixelSize` is the em size in pixels, clamped to 1..kMaxPixelSize.
    static std::unique_ptr<FontFace> bake(FileData data, std::string name, float pixelSize);
    static constexpr float kMaxPixelSize = 400.0f;

    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    const std::string& name() const { return name_; }
    float pixelSize() const { return pixelSize_; }
    float ascent() const { return ascent_; }    // above the baseline, positive
    float descent() const { return descent_; }  // below the baseline, positive
    float lineHeight() const { return lineHeight_; }

    // The glyph for a code point, or the '?' glyph when it is not in the atlas.
    const Glyph& glyph(char32_t codepoint) const;
    bool has(char32_t codepoint) const { return glyphs_.count(codepoint) != 0; }
    // Extra advance between two characters, in pixels (usually 0 or negative).
    float kerning(char32_t left, char32_t right) const;

    int atlasWidth() const { return atlasWidth_; }
    int atlasHeight() const { return atlasHeight_; }
    const std::vector<std::uint8_t>& atlas() const { return atlas_; }

private:
    struct Impl;
    FontFace();

    std::unique_ptr<Impl> impl_;
    std::string name_;
    float pixelSize_ = 0;
    float ascent_ = 0;
    float descent_ = 0;
    float lineHeight_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
    Glyph fallback_;
    mutable std::unordered_map<std::uint64_t, float> kerning_;
    int atlasWidth_ = 0;
    int atlasHeight_ = 0;
    std::vector<std::uint8_t> atlas_;
};

}  // namespace render
