#include "platform/dialogs/NameOrder.h"

namespace dialogs {
namespace {

char32_t foldCase(char32_t c) {
    if (c >= U'A' && c <= U'Z') return c + 32;
    // Latin-1 capitals, but not the multiplication sign.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    // Latin Extended-A pairs capital then small, except the runs that start odd.
    if (c >= 0x100 && c <= 0x137) return c | 1;
    if (c >= 0x139 && c <= 0x148) return (c & 1) ? c + 1 : c;
    if (c >= 0x14A && c <= 0x177) return c | 1;
    if (c == 0x178) return 0xFF;
    if (c >= 0x179 && c <= 0x17E) return (c & 1) ? c + 1 : c;
    return c;
}

}  // namespace

std::u32string NameOrder::folded(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = 0;
        char32_t cp = c;
        if ((c & 0xE0) == 0xC0) extra = 1, cp = c & 0x1F;
        else if ((c & 0xF0) == 0xE0) extra = 2, cp = c & 0x0F;
        else if ((c & 0xF8) == 0xF0) extra = 3, cp = c & 0x07;
        bool ok = c < 0x80 || extra > 0;
        for (int k = 1; ok && k <= extra; ++k) {
            const std::size_t at = i + static_cast<std::size_t>(k);
            if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xC0) != 0x80) ok = false;
            else cp = (cp << 6) | (static_cast<unsigned char>(s[at]) & 0x3F);
        }
        if (!ok) {
            // A stray byte sorts after every letter, as itself.
            out.push_back(0x110000 + c);
            ++i;
            continue;
        }
        out.push_back(foldCase(cp));
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

bool NameOrder::less(std::string_view a, std::string_view b) {
    const std::u32string fa = folded(a);
    const std::u32string fb = folded(b);
    if (fa != fb) return fa < fb;
    return a < b;
}

}  // namespace dialogs
