/*
 * Decides which links may be opened and makes untidy text fit for a log line. refusal checks
 * emptiness, length, control characters and then the scheme, and returns the first reason it
 * meets; printable escapes the same control characters instead of rejecting them.
 */
#include "platform/sdk/OpenableLink.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace sdk {

namespace {

constexpr std::size_t kPrintableLength = 200;
// Must be lower case: the comparison lowers only the link's characters, not these.
constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "mailto:"};

bool startsWithIgnoringCase(std::string_view s, std::string_view prefix) {
    if (s.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

bool isControl(char c) {
    // Where char is signed, bytes from 0x80 up are negative and would pass for control characters
    // without the cast, UTF-8 text included.
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7f;
}

}  // namespace

std::string OpenableLink::refusal(std::string_view url) {
    if (url.empty()) return "the link is empty";
    if (url.size() > kMaxLength)
        return "the link is " + std::to_string(url.size()) + " bytes long, more than " + std::to_string(kMaxLength);
    for (char c : url)
        if (isControl(c)) return "the link holds a control character";
    for (std::string_view scheme : kSchemes)
        if (startsWithIgnoringCase(url, scheme))
            return url.size() > scheme.size() ? std::string() : "the link has nothing after " + std::string(scheme);
    return "only http://, https:// and mailto: links are opened";
}

std::string OpenableLink::printable(std::string_view url) {
    std::string out;
    // The cut counts bytes before escaping, so the result can be longer than 200: a \x01 byte
    // takes four characters.
    const std::string_view shown = url.substr(0, kPrintableLength);
    for (char c : shown) {
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (isControl(c)) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "\\x%02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buffer;
        } else {
            out += c;
        }
    }
    if (url.size() > shown.size()) out += "...";
    return out;
}

}  // namespace sdk
