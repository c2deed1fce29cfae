#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace sdk {

// Which links the game hands to the system's opener: web pages and mail addresses only, so a
// configured or scene-given link can never start a program or open a local file.
class OpenableLink {
public:
    static constexpr std::size_t kMaxLength = 2048;

    // Empty when the link may be opened, else why not. Accepted: "http://", "https://" (with
    // something after them) and "mailto:" followed by an address, scheme in any case, at most
    // kMaxLength bytes, no control characters.
    static std::string refusal(std::string_view url);

    // The link as a log line can carry it: control characters escaped ("\n", "\x01"), and
    // cut to 200 bytes with "..." after.
    static std::string printable(std::string_view url);
};

}  // namespace sdk
