#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <memory>
#include <string_view>

namespace ui {
class Sprite;
}

// A red glow at the screen's edges each time the car's health goes down (a wall hit is the
// only thing that lowers it): up at once, gone again in about 0.3 s of game time. Put on the
// glow's image, which covers the screen and takes no taps.
class WallFlash : public core::ScriptOf<WallFlash> {
public:
    static constexpr std::string_view kClassName = "WallFlash";

    core::Ref<ui::Slider> health;
    core::Ref<ui::Image> glow;
    float peakAlpha = 0.8f;
    float fadeSeconds = 0.3f;

    // The glow's alpha `seconds` after a hit: peak at once, then down to 0 over fadeSeconds,
    // quickly at first.
    float alphaAt(float seconds) const;

    // White at the edges, clear in the middle, so an image's colour tints it.
    static std::shared_ptr<ui::Sprite> vignette();

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void show(float alpha);

    float last_ = 0.0f;
    float since_ = 1e9f;
};
