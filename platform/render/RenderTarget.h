#pragma once

#include "platform/render/Gl.h"

#include <glm/glm.hpp>

namespace render {

// An offscreen colour + depth framebuffer the 3D scene is drawn into when it wants more
// samples than the window has, or fewer pixels: it is then resolved or scaled onto the
// default framebuffer, where the UI draws sharp at full resolution. Renderbuffers only, so
// it works the same on GL 3.3 core and GLES 3.0.
class RenderTarget {
public:
    RenderTarget() = default;
    ~RenderTarget();
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;

    // (Re)creates the buffers when the size or sample count changed; false when the driver
    // refuses the framebuffer (the caller then draws straight to the window).
    bool prepare(glm::ivec2 size, int samples);
    void bind() const;
    // Copies `from` (in this target) onto `to` in the default framebuffer, scaling with a
    // linear filter when the sizes differ.
    void blitToDefault(const glm::ivec4& from, const glm::ivec4& to) const;

    glm::ivec2 size() const { return size_; }
    int samples() const { return samples_; }

private:
    void release();

    GLuint framebuffer_ = 0;
    GLuint colour_ = 0;
    GLuint depth_ = 0;
    glm::ivec2 size_{0, 0};
    int samples_ = -1;
    bool complete_ = false;
};

}  // namespace render
