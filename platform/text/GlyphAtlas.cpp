/*
 * Serves glyph lookups from a cache and fills it on a miss. glyph() renders the bitmap, place()
 * reserves a rectangle for it, and the pixels are copied in before the page is marked dirty. Slots
 * refer to pages by index, so clear() empties both together, and a reference returned by glyph()
 * lasts until then.
 */
#include "platform/text/GlyphAtlas.h"

#include "platform/text/Font.h"

#include <algorithm>
#include <functional>

namespace text {

namespace {
constexpr int kPadding = 1;  // keeps linear filtering from bleeding a neighbour in
}

std::size_t GlyphAtlas::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.font);
    h ^= (static_cast<std::size_t>(k.pixelSize) << 24) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    h ^= static_cast<std::size_t>(k.glyph) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

void GlyphAtlas::clear() {
    pages_.clear();
    slots_.clear();
}

// Looks for room on the last page only, leaving one empty pixel left of and above the glyph. On a
// fresh page a 10 by 12 glyph lands at (1, 1) and moves the cursor to 11, so the next one starts
// at x 12.
bool GlyphAtlas::place(int w, int h, int& page, int& x, int& y) {
    if (w + kPadding > kPageSize || h + kPadding > kPageSize) return false;
    if (!pages_.empty()) {
        Page& p = pages_.back();
        if (p.cursorX + w + kPadding > kPageSize) {
            // Next row.
            p.shelfY += p.shelfHeight;
            p.shelfHeight = 0;
            p.cursorX = 0;
        }
        if (p.shelfY + h + kPadding <= kPageSize) {
            page = static_cast<int>(pages_.size() - 1);
            x = p.cursorX + kPadding;
            y = p.shelfY + kPadding;
            p.cursorX += w + kPadding;
            p.shelfHeight = std::max(p.shelfHeight, h + kPadding);
            return true;
        }
    }
    Page fresh;
    fresh.pixels.assign(static_cast<std::size_t>(kPageSize) * kPageSize, 0);
    fresh.cursorX = w + kPadding;
    fresh.shelfHeight = h + kPadding;
    pages_.push_back(std::move(fresh));
    page = static_cast<int>(pages_.size() - 1);
    x = kPadding;
    y = kPadding;
    return true;
}

const GlyphAtlas::Slot& GlyphAtlas::glyph(const Font& font, int pixelSize, std::uint32_t id) {
    const Key key{&font, pixelSize, id};
    auto it = slots_.find(key);
    if (it != slots_.end()) return it->second;
    Slot slot;
    const Font::Bitmap bitmap = font.render(id, pixelSize);
    if (bitmap.width > 0 && bitmap.height > 0 && place(bitmap.width, bitmap.height, slot.page, slot.x, slot.y)) {
        slot.width = bitmap.width;
        slot.height = bitmap.height;
        slot.left = bitmap.left;
        slot.top = bitmap.top;
        Page& p = pages_[static_cast<std::size_t>(slot.page)];
        for (int row = 0; row < bitmap.height; ++row)
            std::copy_n(bitmap.pixels.begin() + static_cast<std::ptrdiff_t>(row) * bitmap.width, bitmap.width,
                        p.pixels.begin() + static_cast<std::ptrdiff_t>(slot.y + row) * kPageSize + slot.x);
        p.dirty = true;
    }
    // A glyph that is empty or too big for a page is stored too, with page -1, so it is not
    // rendered again.
    return slots_.emplace(key, slot).first->second;
}

}  // namespace text
