#include "app/FrameRenderer.h"

#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

void FrameRenderer::render(core::Engine& engine) {
    renderer_.render(engine, context_.drawableSize());
    context_.swap();
}
