/*
 * Creates an SDL window with its GL context and tears both down again. create() starts SDL video,
 * tries the requested multisampling and then none, and hands the first working pair to a GlContext
 * that owns it. The context is current when create() returns, which the GL queries made there rely
 * on. A build for the browser asks for an ES 3.0 context instead of 3.3 core and looks up the
 * renderer's name through JavaScript.
 */
#include "platform/render/GlContext.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include <cstdlib>
#endif

#include <algorithm>
#include <string>
#include <utility>

namespace render {

namespace {

constexpr const char* kTag = "RENDER";

// The browser offers WebGL 2, which SDL makes as an ES 3.0 context; a core request fails there.
#ifdef __EMSCRIPTEN__
constexpr int kProfile = SDL_GL_CONTEXT_PROFILE_ES;
constexpr int kMinorVersion = 0;
constexpr const char* kContextName = "GL ES 3.0";
#else
constexpr int kProfile = SDL_GL_CONTEXT_PROFILE_CORE;
constexpr int kMinorVersion = 3;
constexpr const char* kContextName = "GL 3.3 core";
#endif

#ifdef __EMSCRIPTEN__
// WebGL names itself "WebKit WebGL" in GL_RENDERER; the GPU or software rasteriser behind it
// (SwiftShader, say) is in the debug-info extension, where the browser offers it.
EM_JS(char*, webglUnmaskedRenderer, (), {
    var gl = GL.currentContext && GL.currentContext.GLctx;
    var ext = gl && gl.getExtension("WEBGL_debug_renderer_info");
    var name = ext ? String(gl.getParameter(ext.UNMASKED_RENDERER_WEBGL) || "") : "";
    var size = lengthBytesUTF8(name) + 1;
    var out = _malloc(size);
    stringToUTF8(name, out, size);
    return out;
});

// The JavaScript side allocates the string with _malloc, so it is copied and freed here. An empty
// name falls back to what GL reported, and a null report to an empty string.
std::string rendererBehind(const char* reported) {
    char* unmasked = webglUnmaskedRenderer();
    std::string name = unmasked ? unmasked : "";
    free(unmasked);
    return name.empty() ? (reported ? reported : "") : name;
}
#else
std::string rendererBehind(const char* reported) { return reported ? reported : ""; }
#endif

// SDL reads these global attributes when a window and its context are created, so they must be set
// before each attempt. The reset first clears whatever an earlier caller left behind.
void setAttributes(int samples) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, kProfile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, kMinorVersion);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples > 0 ? samples : 0);
}

}  // namespace

// Takes ownership of the window and the context, and of the SDL video start that create() made;
// the destructor gives back all three.
GlContext::GlContext(SDL_Window* window, void* context, int samples, std::string rendererName)
    : window_(window), context_(context), samples_(samples), rendererName_(std::move(rendererName)) {}

std::unique_ptr<GlContext> GlContext::create(const Options& options) {
    // SDL counts subsystem starts, so this one needs exactly one matching quit: at the end of
    // create() on failure, or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        core::Log::error(kTag, std::string("could not start SDL video: ") + SDL_GetError());
        return nullptr;
    }
    const int width = std::max(1, options.width);
    const int height = std::max(1, options.height);
    // With the high-DPI flag the framebuffer may have more pixels than the window has units: a
    // 1280x720 window can draw at 2560x1440. Use drawableSize() for viewports.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN;
    if (options.resizable) flags |= SDL_WINDOW_RESIZABLE;

    // Multisampled first; some drivers refuse it, and a plain context still draws everything.
    std::string lastError;
    const int requested = std::max(0, options.samples);
    // A request of 4 tries 4 and then 0. A request of 0 stops after one attempt through the break
    // below, so the same failure is not repeated.
    for (int samples : {requested, 0}) {
        setAttributes(samples);
        SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                              width, height, flags);
        if (!window) {
            lastError = SDL_GetError();
        } else if (SDL_GLContext context = SDL_GL_CreateContext(window)) {
            SDL_GL_MakeCurrent(window, context);
            // A refused swap interval is only logged, since drawing works without it.
            if (SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) != 0 && options.vsync) {
                core::Log::info(kTag, std::string("vsync not available: ") + SDL_GetError());
            }
            int actual = 0;
            // The driver may grant a different sample count than requested, so samples() reports
            // the count read back here. The query needs the context to be current.
            SDL_GL_GetAttribute(SDL_GL_MULTISAMPLESAMPLES, &actual);
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            const std::string renderer = rendererBehind(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
            core::Log::info(kTag, std::string("GL ") + (version ? version : "?") + " on " +
                                      (renderer.empty() ? "?" : renderer) + ", " + std::to_string(actual) +
                                      "x multisampling");
            return std::unique_ptr<GlContext>(new GlContext(window, context, actual, renderer));
        } else {
            // The error text is copied before the window is destroyed, because later SDL calls may
            // overwrite it. The window goes too, as its pixel format was chosen with the
            // multisampling that failed.
            lastError = SDL_GetError();
            SDL_DestroyWindow(window);
        }
        if (samples == 0) break;
    }
    core::Log::error(kTag, std::string("could not create a ") + kContextName + " context: " + lastError);
    // Undoes the start at the top, so a failed create() leaves no count behind and can be called
    // again.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
}

GlContext::~GlContext() {
    // Order matters: the context is released before it is deleted, its window goes after it, and
    // SDL video stops last. Objects that delete GL resources, such as a FontCache, must be
    // destroyed before this one.
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Needed before GL calls when another context has been current on this thread. On failure the
// reason is logged and the caller gets false.
bool GlContext::makeCurrent() {
    if (SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)) != 0) {
        core::Log::error(kTag, std::string("could not make the GL context current: ") + SDL_GetError());
        return false;
    }
    return true;
}

// Shows the back buffer of the double-buffered window; with vsync on, this call may wait for the
// display.
void GlContext::swap() { SDL_GL_SwapWindow(window_); }

void GlContext::finish() { glFinish(); }

// Asks SDL on each call instead of caching, so the result follows window resizes.
glm::ivec2 GlContext::drawableSize() const {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {w, h};
}

}  // namespace render
