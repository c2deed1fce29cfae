#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace text {

class Font;

// Glyph bitmaps by (font, pixel size, glyph), drawn with FreeType the first time they are
// asked for and packed in rows onto single-channel pages; a page is added when the last is
// full. CPU only: the renderer uploads pages marked dirty.
class GlyphAtlas {
public:
    static constexpr int kPageSize = 1024;

    struct Slot {
        int page = -1;     // -1: the glyph draws nothing
        int x = 0, y = 0;  // in the page, pixels
        int width = 0, height = 0;
        int left = 0, top = 0;  // from the pen on the baseline, y up
    };
    struct Page {
        std::vector<std::uint8_t> pixels;  // kPageSize x kPageSize
        bool dirty = true;
        int shelfY = 0;  // top of the row being filled
        int shelfHeight = 0;
        int cursorX = 0;
    };

    const Slot& glyph(const Font& font, int pixelSize, std::uint32_t glyph);

    const std::vector<Page>& pages() const { return pages_; }
    void markClean(std::size_t page) { pages_[page].dirty = false; }
    std::size_t glyphCount() const { return slots_.size(); }
    // Forgets every glyph and page (they are drawn again as asked for).
    void clear();

private:
    struct Key {
        const Font* font;
        int pixelSize;
        std::uint32_t glyph;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    bool place(int w, int h, int& page, int& x, int& y);

    std::vector<Page> pages_;
    std::unordered_map<Key, Slot, KeyHash> slots_;
};

}  // namespace text
