#include "platform/dialogs/NameOrder.h"

#include "platform/core/Utf8.h"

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
    char32_t cp = 0;
    while (i < s.size()) {
        // A stray byte sorts after every letter, as itself.
        out.push_back(core::Utf8::next(s, i, cp) ? foldCase(cp) : 0x110000 + cp);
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
