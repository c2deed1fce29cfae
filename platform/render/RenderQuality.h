#pragma once

#include <optional>
#include <string_view>

namespace render {

// How much the renderer spends per pixel. High is the full picture (4x MSAA, per-pixel
// lighting and fog, native resolution); Medium and Low trade sharpness for speed on software
// rasterisers, where fill rate is everything.
class RenderQuality {
public:
    enum class Level { Low, Medium, High };

    // "low" | "medium" | "high" (any case); nothing for anything else.
    static std::optional<Level> parse(std::string_view name);
    static std::string_view name(Level level);

    // True for renderers that rasterise on the CPU (Mesa llvmpipe/softpipe, SwiftShader,
    // Microsoft Basic Render, ...), judged from the GL_RENDERER text.
    static bool softwareRasteriser(std::string_view glRenderer);

    // High on a GPU; Medium on a software rasteriser.
    static Level defaultFor(std::string_view glRenderer);

    static int msaaSamples(Level level);        // High 4, else 0
    static float renderScale(Level level);      // fraction of the drawable the 3D scene is drawn at
    static bool perVertexShading(Level level);  // Low and Medium: fog and lighting per vertex
};

}  // namespace render
