#include "platform/dialogs/TextFit.h"

#include <cstring>
#include <vector>

namespace dialogs {
namespace {

constexpr const char* kEllipsis = "\xE2\x80\xA6";

// Ems per character: narrow, wide and capital ASCII letters differ a lot in DejaVu Sans.
float ems(std::string_view c) {
    if (c.size() != 1) return 0.66f;
    const char ch = c[0];
    if (std::strchr("iljtf.,:;'|!()[] ", ch)) return 0.36f;
    if (std::strchr("mwMW@%", ch)) return 1.0f;
    if (ch >= 'A' && ch <= 'Z') return 0.74f;
    return 0.64f;
}

// The UTF-8 string split into its characters.
std::vector<std::string_view> characters(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t j = i + 1;
        while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
        out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

}  // namespace

float TextFit::width(std::string_view utf8, float fontSize) {
    float w = 0.0f;
    for (std::string_view c : characters(utf8)) w += ems(c);
    return w * fontSize;
}

std::string TextFit::end(std::string_view utf8, float fontSize, float width) {
    if (TextFit::width(utf8, fontSize) <= width) return std::string(utf8);
    const float room = width - ems(kEllipsis) * fontSize;
    std::string out;
    float used = 0.0f;
    for (std::string_view c : characters(utf8)) {
        used += ems(c) * fontSize;
        if (used > room) break;
        out += c;
    }
    return out + kEllipsis;
}

std::string TextFit::start(std::string_view utf8, float fontSize, float width) {
    if (TextFit::width(utf8, fontSize) <= width) return std::string(utf8);
    const float room = width - ems(kEllipsis) * fontSize;
    const std::vector<std::string_view> chars = characters(utf8);
    std::size_t from = chars.size();
    float used = 0.0f;
    while (from > 0) {
        used += ems(chars[from - 1]) * fontSize;
        if (used > room) break;
        --from;
    }
    std::string out = kEllipsis;
    for (std::size_t i = from; i < chars.size(); ++i) out += chars[i];
    return out;
}

}  // namespace dialogs
