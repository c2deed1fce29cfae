#pragma once

#include "platform/core/EngineSystem.h"

#include <memory>

namespace render {
class GlContext;
class Renderer;
}  // namespace render

// The render step of the frame for a window: draws the loaded scenes and shows the picture.
class FrameRenderer : public core::EngineSystem {
public:
    FrameRenderer(render::GlContext& context, render::Renderer& renderer) : context_(context), renderer_(renderer) {}

    void render(core::Engine& engine) override;

private:
    render::GlContext& context_;
    render::Renderer& renderer_;
};
