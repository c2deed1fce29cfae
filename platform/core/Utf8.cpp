/*
 * Decodes by lead byte, then continuation bytes; sanitized and valid both loop over next, which
 * advances on failure too, so they end on any input.
 */
#include "platform/core/Utf8.h"

namespace core {

// The index must be below the size, as the first byte is read unchecked.
bool Utf8::next(std::string_view s, std::size_t& i, char32_t& cp) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    int extra = 0;
    char32_t minimum = 0;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    }
    if ((c & 0xE0) == 0xC0) {
        // C3 A9 starts as 3 and becomes (3 << 6) | 0x29, which is U+00E9.
        extra = 1, cp = c & 0x1F, minimum = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        extra = 2, cp = c & 0x0F, minimum = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        extra = 3, cp = c & 0x07, minimum = 0x10000;
    } else {
        cp = c;
        ++i;
        return false;
    }
    for (int k = 1; k <= extra; ++k) {
        const std::size_t at = i + static_cast<std::size_t>(k);
        // Only the lead byte is skipped, so a valid character after a cut sequence survives.
        if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) {
            cp = c;
            ++i;
            return false;
        }
        cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3F);
    }
    i += static_cast<std::size_t>(extra) + 1;
    // C0 80 decodes to 0, below the minimum of 0x80, and is rejected as a whole.
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        cp = c;
        return false;
    }
    return true;
}

std::string Utf8::sanitized(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t from = at;
        char32_t cp = 0;
        if (next(text, at, cp)) {
            out.append(text.substr(from, at - from));
        } else {
            out += "\xEF\xBF\xBD";
        }
    }
    return out;
}

bool Utf8::valid(std::string_view text) {
    std::size_t at = 0;
    char32_t cp = 0;
    while (at < text.size())
        if (!next(text, at, cp)) return false;
    return true;
}

}  // namespace core
