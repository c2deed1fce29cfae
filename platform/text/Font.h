#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct hb_font_t;

namespace text {

// One font file: HarfBuzz shapes with it (in font units, so one font serves every size) and
// FreeType draws its glyphs at a pixel size. CPU only; nothing here needs GL.
class Font {
public:
    // Null, with a log line, when the file cannot be read or is not a font.
    static std::unique_ptr<Font> load(const std::filesystem::path& path, std::string name);
    static std::unique_ptr<Font> fromBytes(std::vector<unsigned char> bytes, std::string name);
    static constexpr float kMaxPixelSize = 400.0f;

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& name() const { return name_; }
    // The font maps the code point to a glyph of its own.
    bool has(char32_t codepoint) const;
    // Scaled to units per em: positions from it times pixelSize / unitsPerEm() are pixels.
    hb_font_t* shaping() const;
    // The glyph draws nothing (a space).
    bool blank(std::uint32_t glyph) const;
    float unitsPerEm() const { return unitsPerEm_; }
    // In ems, positive: above and below the baseline, and the distance between baselines.
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }
    float lineHeight() const { return lineHeight_; }

    // A glyph's coverage at a pixel size, and where it sits from the pen on the baseline
    // (left and top in pixels, y up as FreeType has it). Empty for a blank glyph.
    struct Bitmap {
        int width = 0;
        int height = 0;
        int left = 0;
        int top = 0;
        std::vector<std::uint8_t> pixels;
    };
    Bitmap render(std::uint32_t glyph, int pixelSize) const;

private:
    struct Impl;
    Font();

    std::unique_ptr<Impl> impl_;
    std::string name_;
    float unitsPerEm_ = 1000.0f;
    float ascent_ = 0.8f;
    float descent_ = 0.2f;
    float lineHeight_ = 1.0f;
};

}  // namespace text
