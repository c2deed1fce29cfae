#pragma once

#include <string>
#include <string_view>

namespace dialogs {

// Shortens a one-line label so that it fits a width, with "…" where text was cut, at a cluster
// boundary. Widths are the real shaped widths (text::TextMetrics) of the named font at
// fontSize, in the same units as fontSize.
class TextFit {
public:
    static constexpr const char* kFont = "DejaVuSans";
    // Keeps the start: "A very long song na…".
    static std::string end(std::string_view utf8, float fontSize, float width, const std::string& font = kFont);
    // Keeps the end, for paths: "…/Music/Albums/Rock".
    static std::string start(std::string_view utf8, float fontSize, float width, const std::string& font = kFont);
    // The width of one line, in the units of fontSize.
    static float width(std::string_view utf8, float fontSize, const std::string& font = kFont);
};

}  // namespace dialogs
