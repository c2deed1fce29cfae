#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <string_view>

// Keeps the volume button's icon in step with the volume slider (unless muted).
class SoundIconManager : public core::ScriptOf<SoundIconManager> {
public:
    static constexpr std::string_view kClassName = "SoundIconManager";

    // Empty: the slider of the object tagged "SoundLevelSlider".
    core::Ref<ui::Slider> soundLevelSlider;
    // Empty: the image on this object.
    core::Ref<ui::Image> soundButtonImage;

protected:
    void onStart() override;
    void onUpdate() override;
};
