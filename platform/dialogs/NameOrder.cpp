/*
 * Turns each name into a key of folded code points plus its bytes as written, and orders keys by
 * the first, then by the second. Folding splits the input at undecodable bytes, sends the
 * stretches between them through utf8proc, and keeps the bad bytes as values of their own. less()
 * builds both keys anew on each call, so a sort that holds its keys folds each name once.
 */
#include "platform/dialogs/NameOrder.h"

#include "platform/core/Utf8.h"

#include <utf8proc.h>

#include <cstdlib>

namespace dialogs {
namespace {

// One past the last Unicode code point, 0x10FFFF: stray byte 0xFF becomes 0x1100FF, which no
// decoded character can equal or exceed.
constexpr char32_t kStray = 0x110000;

bool isDigit(char32_t c) { return c >= U'0' && c <= U'9'; }

// Compares two folded names, digit runs by value (leading zeros do not count).
int compare(const std::u32string& a, const std::u32string& b) {
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() && j < b.size()) {
        // A digit facing a non-digit is compared as a plain code point further down.
        if (isDigit(a[i]) && isDigit(b[j])) {
            std::size_t si = i;
            std::size_t sj = j;
            while (si < a.size() && a[si] == U'0') ++si;
            while (sj < b.size() && b[sj] == U'0') ++sj;
            std::size_t ei = si;
            std::size_t ej = sj;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            // More digits is a larger number; the same count compares digit by digit.
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            for (std::size_t k = 0; k < ei - si; ++k)
                if (a[si + k] != b[sj + k]) return a[si + k] < b[sj + k] ? -1 : 1;
            i = ei;
            j = ej;
            continue;
        }
        if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    // One name ran out with all before it equal, so the shorter sorts first.
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

// One valid stretch of text, folded by utf8proc.
void foldValid(std::string_view text, std::u32string& out) {
    if (text.empty()) return;
    utf8proc_uint8_t* mapped = nullptr;
    const auto options =
        static_cast<utf8proc_option_t>(UTF8PROC_COMPAT | UTF8PROC_DECOMPOSE | UTF8PROC_CASEFOLD | UTF8PROC_STRIPMARK);
    const utf8proc_ssize_t length = utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                                                 static_cast<utf8proc_ssize_t>(text.size()), &mapped, options);
    // When utf8proc fails, the text goes in unfolded instead of being lost, so the name still has
    // a place in the order.
    if (length < 0 || !mapped) {
        std::free(mapped);
        std::size_t at = 0;
        char32_t cp = 0;
        while (at < text.size())
            if (core::Utf8::next(text, at, cp)) out.push_back(cp);
        return;
    }
    const std::string_view folded(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(length));
    std::size_t at = 0;
    char32_t cp = 0;
    while (at < folded.size())
        if (core::Utf8::next(folded, at, cp)) out.push_back(cp);
    // utf8proc_map allocates the result with malloc and hands it over; folded only views it, so it
    // is freed last.
    std::free(mapped);
}

}  // namespace

std::u32string NameOrder::folded(std::string_view s) {
    std::u32string out;
    out.reserve(s.size());
    // Valid stretches are folded; each stray byte stays itself, after every letter.
    std::size_t start = 0;
    // start marks the valid text not yet folded. The loop relies on next() moving i forward even
    // when it fails.
    std::size_t i = 0;
    char32_t cp = 0;
    while (i < s.size()) {
        const std::size_t at = i;
        if (core::Utf8::next(s, i, cp)) continue;
        foldValid(s.substr(start, at - start), out);
        for (std::size_t k = at; k < i; ++k) out.push_back(kStray + static_cast<unsigned char>(s[k]));
        start = i;
    }
    // The stretch after the last stray byte, or the whole name when there was none.
    foldValid(s.substr(start), out);
    return out;
}

NameOrder::Key::Key(std::string_view utf8) : folded_(folded(utf8)), bytes_(utf8) {}

bool NameOrder::Key::operator<(const Key& other) const {
    const int c = compare(folded_, other.folded_);
    if (c != 0) return c < 0;
    // "Emile" and "émile" fold alike; byte 0x45 is below 0xC3, so "Emile" comes first.
    return bytes_ < other.bytes_;
}

bool NameOrder::less(std::string_view a, std::string_view b) { return Key(a) < Key(b); }

}  // namespace dialogs
