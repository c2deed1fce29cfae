#pragma once

#include "platform/text/Font.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace text {

// The fonts the game draws with, loaded once and kept for the program's life so that pointers
// to them stay valid. A label names its font by file stem in assets/fonts; characters that
// font lacks come from DejaVu Sans, then a CJK font, then a Devanagari one, read from
// assets/fonts when a build ships them there, else from the system's font folders (Debian's
// fonts-droid-fallback and fonts-lohit-deva). Safe to call from any thread.
class FontSet {
public:
    static constexpr const char* kDefaultFont = "DejaVuSans";

    static FontSet& shared();

    // The named font; an unknown or unreadable name is logged once and gives the default.
    // Null only when the default cannot be read either.
    const Font* font(const std::string& name);
    // The font that draws `codepoint` when `primary` is asked for: the first of primary, the
    // default and the fallbacks that has it; null when none does.
    const Font* fontFor(const Font& primary, char32_t codepoint);
    // The default and the fallbacks that could be read, in the order they are tried.
    std::vector<const Font*> chain();

private:
    FontSet() = default;
    const Font* loadLocked(const std::string& name);
    void loadChainLocked();

    std::mutex mutex_;
    std::map<std::string, std::unique_ptr<Font>> fonts_;  // null: tried and failed
    std::vector<const Font*> chain_;
    bool chainLoaded_ = false;
};

}  // namespace text
