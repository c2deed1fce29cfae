#pragma once

#include "platform/render/RenderQuality.h"

namespace render {

// The run's picture quality, for the scenes to show and change while the game runs. The
// program that owns the renderer provides it to the engine (engine.service<QualitySetting>());
// an engine without one cannot change its picture.
class QualitySetting {
public:
    virtual ~QualitySetting() = default;

    // The level drawn now, or the one the first picture will be drawn at.
    virtual RenderQuality::Level quality() const = 0;
    // Drawn at from the next frame on, and kept as the player's choice for the next runs.
    virtual void setQuality(RenderQuality::Level level) = 0;
};

}  // namespace render
