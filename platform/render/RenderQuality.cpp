/*
 * Maps a quality level to its name, sample count, scene scale and shading choice, and turns text
 * back into a level. Level names and the GL_RENDERER text are both lowercased before they are
 * compared, so the strings they are matched against here have to be lowercase too.
 */
#include "platform/render/RenderQuality.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace render {

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    // Taking unsigned char matters: std::tolower is undefined for a negative value, which a plain
    // char above 127 can be.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::optional<RenderQuality::Level> RenderQuality::parse(std::string_view name) {
    const std::string key = lowered(name);
    // Comparing with name() keeps the spellings in one place, but a new level has to be added to
    // this list as well.
    for (Level level : {Level::Low, Level::Medium, Level::High}) {
        if (key == RenderQuality::name(level)) return level;
    }
    return std::nullopt;
}

std::string_view RenderQuality::name(Level level) {
    switch (level) {
    case Level::Low: return "low";
    case Level::Medium: return "medium";
    case Level::High: return "high";
    }
    return "high";
}

bool RenderQuality::softwareRasteriser(std::string_view glRenderer) {
    // Substrings of the GL_RENDERER strings CPU rasterisers report.
    static constexpr std::array<std::string_view, 7> kMarkers = {
        "llvmpipe", "softpipe", "swiftshader", "swrast", "microsoft basic render", "gdi generic", "lavapipe",
    };
    const std::string text = lowered(glRenderer);
    // A marker may stand anywhere in the text; empty text matches none, so defaultFor() then gives
    // High.
    return std::any_of(kMarkers.begin(), kMarkers.end(),
                       [&](std::string_view marker) { return text.find(marker) != std::string::npos; });
}

RenderQuality::Level RenderQuality::defaultFor(std::string_view glRenderer) {
    return softwareRasteriser(glRenderer) ? Level::Medium : Level::High;
}

int RenderQuality::msaaSamples(Level level) { return level == Level::High ? 4 : 0; }

float RenderQuality::renderScale(Level level) {
    switch (level) {
    case Level::Low: return 0.5f;
    case Level::Medium: return 0.75f;
    case Level::High: return 1.0f;
    }
    return 1.0f;
}

bool RenderQuality::perVertexShading(Level level) { return level != Level::High; }

}  // namespace render
