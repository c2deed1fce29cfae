#pragma once

#include "platform/core/EngineSystem.h"

namespace render {
class GlContext;
class Renderer;
}  // namespace render

// The render step of the frame: draws the loaded scenes with the renderer and shows the
// picture. Offscreen it also waits for the drawing to finish, as nothing else would (no
// display paces the frames), so a frame's wall time holds its whole cost.
class FrameRenderer : public core::EngineSystem {
public:
    enum class Present { Swap, SwapAndFinish };

    explicit FrameRenderer(Present present = Present::Swap) : present_(present) {}
    FrameRenderer(render::GlContext& context, render::Renderer& renderer, Present present = Present::Swap)
        : present_(present), context_(&context), renderer_(&renderer) {}

    // Where to draw from the next frame on; null for either draws nothing (while the
    // offscreen frame is remade at a new size).
    void setTarget(render::GlContext* context, render::Renderer* renderer);

    core::SystemPhase phase() const override { return core::SystemPhase::Render; }
    void render(core::Engine& engine) override;

private:
    Present present_;
    render::GlContext* context_ = nullptr;
    render::Renderer* renderer_ = nullptr;
};
