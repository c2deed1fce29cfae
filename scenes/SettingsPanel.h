#pragma once

#include "platform/core/Bindings.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <array>
#include <string_view>

namespace core {
class Engine;
class GameObject;
}  // namespace core

// The settings card, over whatever opened it (the main menu, the pause panel, which stays
// paused underneath): the music's and the effects' volumes as sliders with a percentage, the
// control scheme and the picture quality as three choices each (the current one highlighted),
// the vibration as an on/off toggle, and a close button. Each change takes effect at once: the
// music slider is the music player's (through MusicVolumeLink), the effects volume and the
// vibration are kept in PlayerSettings, the quality goes to render::QualitySetting (locked
// when the engine has none), the control scheme is the vehicle's for this run only. The card
// follows changes made elsewhere (the music panel, the HUD's control button) while shown.
// Escape closes it too.
class SettingsPanel : public core::ScriptOf<SettingsPanel> {
public:
    static constexpr std::string_view kClassName = "SettingsPanel";
    static void bind(core::Bindings& b);

    // Makes the hidden `panel` (a full-window object, last under its canvas so it covers the
    // rest) the settings card; its controls are named for scenarios: "MusicVolumeSlider",
    // "EffectsVolumeSlider", "ControlWheel" / "ControlTilt" / "ControlButtons", "QualityLow" /
    // "QualityMedium" / "QualityHigh", "VibrationToggle", "SettingsClose".
    static SettingsPanel& build(core::Engine& engine, core::GameObject& panel);

    void Open();
    void Close();
    // 0 steering wheel, 1 tilt, 2 buttons.
    void ChooseControl(int index);
    // 0 low, 1 medium, 2 high.
    void ChooseQuality(int index);
    void ToggleVibration();

    struct Choice {
        core::Ref<ui::Image> face;
        core::Ref<ui::Text> label;
    };
    core::Ref<ui::Slider> music;
    core::Ref<ui::Slider> effects;
    core::Ref<ui::Text> musicValue;
    core::Ref<ui::Text> effectsValue;
    std::array<Choice, 3> controls;
    std::array<Choice, 3> qualities;
    Choice vibration;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    void refresh();
    void followEffects();

    bool linked_ = false;
    // Escape was down in the last frame: a key held as the card opened does not close it.
    bool escapeHeld_ = true;
};
