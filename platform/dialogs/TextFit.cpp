/*
 * Passes each call on to text::TextMetrics, which takes the font first, and keeps just the text or
 * the width of its result.
 */
#include "platform/dialogs/TextFit.h"

#include "platform/text/TextMetrics.h"

namespace dialogs {

float TextFit::width(std::string_view utf8, float fontSize, const std::string& font) {
    return text::TextMetrics::measure(font, fontSize, utf8).width;
}

std::string TextFit::end(std::string_view utf8, float fontSize, float width, const std::string& font) {
    return text::TextMetrics::fit(font, fontSize, utf8, width).text;
}

// fitEnd, unlike fit, keeps the tail.
std::string TextFit::start(std::string_view utf8, float fontSize, float width, const std::string& font) {
    return text::TextMetrics::fitEnd(font, fontSize, utf8, width).text;
}

}  // namespace dialogs
