#pragma once

#include <glm/glm.hpp>

#include <memory>
#include <string>

struct SDL_Window;

namespace render {

// An SDL window with a GL 3.3 core context, current on the thread that made it. Used both for
// the game's window and for the hidden window of offscreen runs (SDL_VIDEODRIVER=offscreen).
class GlContext {
public:
    struct Options {
        std::string title = "Kestrova";
        int width = 1280;
        int height = 720;
        bool visible = true;
        bool resizable = true;
        bool vsync = true;
        // Multisampling of the default framebuffer; creation falls back to none when it is
        // refused. The game asks for none: its renderer multisamples its own scene target.
        int samples = 4;
    };

    // nullptr, with a log line naming SDL's error, when no window or context can be made.
    static std::unique_ptr<GlContext> create(const Options& options);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    bool makeCurrent();
    void swap();
    // Waits until the GL has drawn everything asked of it, so a frame's time holds its drawing.
    void finish();
    // Pixels of the default framebuffer (differs from the window size on high-DPI screens).
    glm::ivec2 drawableSize() const;
    SDL_Window* window() const { return window_; }
    int samples() const { return samples_; }
    // GL_RENDERER: which GPU or software rasteriser draws ("llvmpipe (LLVM 15.0.6, 256 bits)").
    const std::string& rendererName() const { return rendererName_; }

private:
    GlContext(SDL_Window* window, void* context, int samples, std::string rendererName);

    SDL_Window* window_;
    void* context_;
    int samples_;
    std::string rendererName_;
};

}  // namespace render
