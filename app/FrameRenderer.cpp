/*
 * Draws and shows one frame, doing nothing until both targets are set.
 */
#include "app/FrameRenderer.h"

#include "platform/render/GlContext.h"
#include "platform/render/Renderer.h"

// Only borrows both objects, so they must outlive their use here.
void FrameRenderer::setTarget(render::GlContext* context, render::Renderer* renderer) {
    context_ = context;
    renderer_ = renderer;
}

void FrameRenderer::render(core::Engine& engine) {
    if (!context_ || !renderer_) return;
    renderer_->render(engine, context_->drawableSize());
    context_->swap();
    if (present_ == Present::SwapAndFinish) context_->finish();
}
