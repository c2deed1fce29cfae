#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace core {

// Walks UTF-8 text one code point at a time.
class Utf8 {
public:
    // Reads the code point at `at` into `cp` and moves `at` past it. False for a malformed
    // sequence (a stray byte, a cut sequence, an overlong form, a surrogate, beyond U+10FFFF):
    // `cp` is then the first byte and `at` moves past what was read of it.
    static bool next(std::string_view text, std::size_t& at, char32_t& cp);
    // The text with each malformed byte replaced by U+FFFD; valid text comes back unchanged,
    // so sanitising twice changes nothing more.
    static std::string sanitized(std::string_view text);
    // Whether the whole text is well-formed UTF-8.
    static bool valid(std::string_view text);
};

}  // namespace core
