#pragma once

#include <string>
#include <string_view>

namespace dialogs {

// Shortens a one-line label so that it fits a width, with "…" where text was cut. Widths are
// estimated from DejaVu Sans's proportions (the UI model has no font metrics), erring wide.
class TextFit {
public:
    // Keeps the start: "A very long song na…".
    static std::string end(std::string_view utf8, float fontSize, float width);
    // Keeps the end, for paths: "…/Music/Albums/Rock".
    static std::string start(std::string_view utf8, float fontSize, float width);
    // The estimated width of one line, in the units of fontSize.
    static float width(std::string_view utf8, float fontSize);
};

}  // namespace dialogs
