#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Slider.h"

#include <string_view>
#include <vector>

namespace core {
class Engine;
}

// The music's volume on every slider that shows it (the music panel's, the settings panel's):
// moving one moves the others in the same frame, and the value goes into the player's
// settings once no slider is held, so a drag is kept once, at its end, and a change made any
// other way the frame after. Lives on the music object, which lasts the run; sliders of a
// scene that is gone drop out. The music player applies its own slider's value each frame.
class MusicVolumeLink : public core::ScriptOf<MusicVolumeLink> {
public:
    static constexpr std::string_view kClassName = "MusicVolumeLink";

    // The one on the music object; null before the music object is made.
    static MusicVolumeLink* of(core::Engine& engine);

    // Shows the current volume on the slider and follows it from now on.
    void add(ui::Slider& slider);
    float value() const { return value_; }

protected:
    void onCreate() override;
    void onUpdate() override;

private:
    std::vector<core::Ref<ui::Slider>> sliders_;
    float value_ = 1.0f;
    bool valueRead_ = false;
};
