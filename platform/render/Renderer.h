#pragma once

#include "platform/render/RenderQuality.h"
#include "platform/render/RenderStats.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>

namespace core {
class Engine;
}

namespace render {

class MeshCache;
class ParticleRenderer;
class RenderTarget;
class ShaderProgram;
class SkyRenderer;
class TextureCache;
class UiRenderer;

// Draws the loaded scenes into the current GL context's default framebuffer. Each frame:
// the cameras in depth order, each into its viewport: clear (colour or depth), opaque meshes
// on layers in its culling mask near to far (one directional light + ambient, Lambert with a
// soft highlight, exp2 fog, texture x colour), the sky where they left the far plane,
// transparent meshes back to front, particles, then the canvases in Camera mode bound to it;
// then the Overlay canvases by sortingOrder. Meshes and particles outside the camera's view
// are skipped, and so is everything under an overlay that paints the whole window opaquely.
// Objects hidden in the hierarchy and disabled components are not drawn.
//
// The quality level decides where the 3D goes: with more samples than the window has, or a
// render scale below one, into an offscreen target that is resolved or scaled onto the window
// before the canvases, which stay sharp at full resolution. Below High, light and fog are
// worked out per vertex.
//
// GPU copies of meshes, sprites and glyph atlases are cached and freed when their source is
// gone or unused for a few seconds, and at destruction (with the same context current).
class Renderer {
public:
    // Needs a current GL context. Without one, or when shaders fail, it logs and draws what
    // it still can (possibly nothing); it never crashes.
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    void render(core::Engine& engine, glm::ivec2 drawableSize);

    // The size the UI was laid out at, when it differs from the framebuffer (high-DPI
    // windows lay out in window points). Zero (the default): the framebuffer size.
    void setUiScreenSize(glm::ivec2 size) { uiScreenSize_ = size; }

    // False when there was no GL context at construction.
    bool ready() const { return ready_; }

    // MSAA, render scale and shading cost of the 3D scene (the UI is always drawn sharp at
    // full resolution). High by default.
    void setQuality(RenderQuality::Level level) { quality_ = level; }
    RenderQuality::Level quality() const { return quality_; }

    // What the last frame drew, per camera.
    const RenderStats& lastFrameStats() const { return stats_; }

    // Frames a cached GPU copy survives without being drawn.
    static constexpr std::uint64_t kIdleFrames = 300;

private:
    struct Frame;
    void chooseSceneTarget(Frame& frame, glm::ivec2 drawableSize);
    void drawCamera(const Frame& frame, std::size_t cameraIndex, glm::ivec2 drawableSize);
    void drawMeshes(const Frame& frame, std::size_t cameraIndex, const glm::mat4& view, const glm::mat4& projection,
                    bool transparent, RenderStats::Work& work);

    bool ready_ = false;
    RenderQuality::Level quality_ = RenderQuality::Level::High;
    std::uint64_t frame_ = 0;
    // The window's sample count, asked once: it is fixed for the context's life, and in a
    // browser every such query waits for the GPU process to catch up.
    int windowSamples_ = -1;
    glm::ivec2 uiScreenSize_{0, 0};
    RenderStats stats_;
    unsigned int repeatSampler_ = 0;
    std::unique_ptr<MeshCache> meshes_;
    std::unique_ptr<TextureCache> textures_;
    std::unique_ptr<ShaderProgram> lit_;
    std::unique_ptr<ShaderProgram> vertexLit_;
    std::unique_ptr<RenderTarget> target_;
    std::unique_ptr<SkyRenderer> sky_;
    std::unique_ptr<ParticleRenderer> particles_;
    std::unique_ptr<UiRenderer> ui_;
};

}  // namespace render
