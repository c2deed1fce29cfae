#pragma once

#include <string>
#include <string_view>

namespace core {
class Engine;
}

// The player's own set-up of the game: the music's and the effects' volumes and the vibration,
// kept in the settings file (storage::Settings, never the preferences store) as text: volumes as
// decimal numbers 0..1, the vibration as "on" or "off". Read once, on the first ask; without a
// settings file the values live for this run only. A stored value that is no number, no known
// word or out of range is logged once and replaced by the default (a volume out of range is
// clamped). Main thread only.
class PlayerSettings {
public:
    static constexpr const char* kMusicVolumeKey = "musicVolume";
    static constexpr const char* kEffectsVolumeKey = "effectsVolume";
    static constexpr const char* kVibrationKey = "vibration";
    // Where the music panel's volume slider has always started.
    static constexpr float kDefaultMusicVolume = 1.0f;
    static constexpr float kDefaultEffectsVolume = 1.0f;
    static constexpr bool kDefaultVibration = true;

    // The engine's own, read from Settings::of(engine) on the first ask and kept across scenes.
    static PlayerSettings& of(core::Engine& engine);
    explicit PlayerSettings(core::Engine& engine);

    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    bool vibration() const { return vibration_; }

    // Each clamps, keeps a changed value in the settings file at once and applies it: the
    // effects volume to the mixer (when there is one yet), the vibration to the engine's haptics.
    // The music volume is the music player's slider, which the game applies itself.
    void setMusicVolume(float volume);
    void setEffectsVolume(float volume);
    void setVibration(bool on);
    // Heard at once, kept by the next setEffectsVolume: a slider being dragged.
    void previewEffectsVolume(float volume);

    // Gives the mixer and the haptics the kept values. The mixer comes with the first render
    // turn, so this is asked each frame until it answers true (see SettingsApply).
    bool apply();

    // 0..1; not a number gives `fallback`.
    static float clampVolume(float volume, float fallback);
    // "75%": how a volume is shown and logged.
    static std::string percent(float volume);

private:
    void load();
    float loadVolume(std::string_view key, float fallback) const;
    void store(std::string_view key, std::string_view value);
    void applyEffects(float volume) const;

    core::Engine& engine_;
    float musicVolume_ = kDefaultMusicVolume;
    float effectsVolume_ = kDefaultEffectsVolume;
    bool vibration_ = kDefaultVibration;
    bool mixerHasValue_ = false;
};
