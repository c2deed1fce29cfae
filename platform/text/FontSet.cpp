/*
 * Hands out fonts by name and finds a substitute when a font lacks a character. loadLocked() looks
 * up each name once and keeps the result in fonts_, failures included. The chain, built on first
 * need, holds the default font and then the fallbacks that loaded. font(), fontFor() and chain()
 * take the mutex; the Locked methods expect it to be held already.
 */
#include "platform/text/FontSet.h"

#include "platform/core/AssetPaths.h"
#include "platform/core/Log.h"

#include <filesystem>
#include <system_error>

namespace text {

namespace {

struct Fallback {
    const char* name;
    const char* systemPath;
};

// Per character the first that has it: CJK, then Devanagari.
const Fallback kFallbacks[] = {
    {"DroidSansFallbackFull", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf"},
    {"Lohit-Devanagari", "/usr/share/fonts/truetype/lohit-devanagari/Lohit-Devanagari.ttf"},
};

// The name becomes part of a path, so "a/b" and "a..b" are both refused.
bool plainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find("..") == std::string::npos;
}

bool isFile(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_regular_file(p, ec);
}

}  // namespace

FontSet& FontSet::shared() {
    static FontSet set;
    return set;
}

const Font* FontSet::loadLocked(const std::string& name) {
    auto it = fonts_.find(name);
    // A stored null is returned as well, so a missing font is not searched for again.
    if (it != fonts_.end()) return it->second.get();
    std::unique_ptr<Font> font;
    if (plainName(name)) {
        std::filesystem::path path = core::AssetPaths::resolve("fonts/" + name + ".ttf");
        // The system's copy is used only when the game's own fonts folder has no such file.
        for (const Fallback& f : kFallbacks)
            if (name == f.name && !isFile(path)) path = f.systemPath;
        if (isFile(path)) font = Font::load(path, name);
    }
    return fonts_.emplace(name, std::move(font)).first->second.get();
}

void FontSet::loadChainLocked() {
    if (chainLoaded_) return;
    // Set before loading, so fonts that are missing are reported once and not on every call.
    chainLoaded_ = true;
    if (const Font* f = loadLocked(kDefaultFont)) chain_.push_back(f);
    else core::Log::error("TEXT", std::string("the default font ") + kDefaultFont + " cannot be read");
    for (const Fallback& fb : kFallbacks) {
        if (const Font* f = loadLocked(fb.name)) chain_.push_back(f);
        else
            core::Log::warning("TEXT",
                               std::string("fallback font ") + fb.name + " not found; its characters draw as boxes");
    }
}

const Font* FontSet::font(const std::string& name) {
    std::lock_guard lock(mutex_);
    // Read before loadLocked(), which adds the name; afterwards every name would look known and
    // the warning would never appear.
    const bool known = fonts_.count(name) != 0;
    if (const Font* f = loadLocked(name)) return f;
    if (!known && name != kDefaultFont)
        core::Log::warning("TEXT", "font '" + name + "' not found; using " + kDefaultFont);
    // Still null when the default font itself cannot be loaded.
    return loadLocked(kDefaultFont);
}

const Font* FontSet::fontFor(const Font& primary, char32_t codepoint) {
    // The usual case needs no lock, since has() reads only the font's unchanging HarfBuzz side.
    if (primary.has(codepoint)) return &primary;
    std::lock_guard lock(mutex_);
    loadChainLocked();
    for (const Font* f : chain_)
        if (f != &primary && f->has(codepoint)) return f;
    return nullptr;
}

std::vector<const Font*> FontSet::chain() {
    std::lock_guard lock(mutex_);
    loadChainLocked();
    // Returns a copy of the list, which the caller can walk after the lock is released.
    return chain_;
}

}  // namespace text
