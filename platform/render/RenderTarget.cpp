/*
 * Keeps one framebuffer with a colour and a depth-stencil renderbuffer, rebuilt when the requested
 * size or sample count changes. prepare() has to succeed before bind() or blitToDefault(), because
 * a framebuffer_ of 0 names the window itself. Deleting needs the GL context too, so the target
 * must go before the context does.
 */
#include "platform/render/RenderTarget.h"

#include "platform/core/Log.h"

#include <string>

namespace render {

namespace {
// WebGL resolves a multisampled buffer only into one of the same format, and the page's canvas
// has no alpha.
#ifdef __EMSCRIPTEN__
constexpr GLenum kColourFormat = GL_RGB8;
#else
constexpr GLenum kColourFormat = GL_RGBA8;
#endif
}  // namespace

RenderTarget::~RenderTarget() { release(); }

void RenderTarget::release() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (colour_) glDeleteRenderbuffers(1, &colour_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
    // Zeroed names let release() run again without deleting twice. size_ and samples_ stay, so
    // prepare() remembers a failed request.
    framebuffer_ = colour_ = depth_ = 0;
    complete_ = false;
}

bool RenderTarget::prepare(glm::ivec2 size, int samples) {
    // A refused request returns false here when repeated, so the error is logged once until the
    // size or sample count changes.
    if (size == size_ && samples == samples_) return complete_;
    release();
    size_ = size;
    samples_ = samples;
    if (size.x <= 0 || size.y <= 0) return false;

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // samples_ keeps the count asked for, not the capped one: 4 asked under a limit of 2 allocates
    // 2 and still matches the next request for 4.
    const int used = samples > maxSamples ? maxSamples : samples;

    glGenFramebuffers(1, &framebuffer_);
    glGenRenderbuffers(1, &colour_);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, colour_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, kColourFormat, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, used, GL_DEPTH24_STENCIL8, size.x, size.y);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    complete_ = status == GL_FRAMEBUFFER_COMPLETE;
    if (!complete_) {
        core::Log::error("RENDER", "offscreen target " + std::to_string(size.x) + "x" + std::to_string(size.y) +
                                       " with " + std::to_string(used) +
                                       " samples is incomplete; drawing straight to the window");
        release();
    }
    return complete_;
}

void RenderTarget::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

void RenderTarget::blitToDefault(const glm::ivec4& from, const glm::ivec4& to) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // z and w are width and height. GL resolves a multisampled source only between rectangles of
    // equal size, so one blit cannot both resolve and scale.
    const bool scaled = from.z != to.z || from.w != to.w;
    glBlitFramebuffer(from.x, from.y, from.x + from.z, from.y + from.w, to.x, to.y, to.x + to.z, to.y + to.w,
                      GL_COLOR_BUFFER_BIT, scaled ? GL_LINEAR : GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace render
