/*
 * Holds the volumes and vibration in memory, backed by text in the settings file. The constructor
 * loads and checks the values; each setter then updates the live device, the member and the file,
 * skipping the write when nothing changed. The mixer may not exist yet, so a volume set early is
 * simply kept until apply finds a mixer to give it to.
 */
#include "game/PlayerSettings.h"

#include "platform/audio/Mixer.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/haptics/Haptics.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr const char* kTag = "SETTINGS";

// to_chars ignores the locale and writes the shortest text that reads back as the same float, so
// 0.75 is stored as "0.75" and from_chars can parse it.
std::string decimal(float value) {
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, value);
    return ec == std::errc() ? std::string(text, end) : std::string("1");
}

}  // namespace

// Rounds to the nearest whole percent: 0.756 becomes "76%".
std::string PlayerSettings::percent(float volume) { return std::to_string(std::lround(volume * 100.0f)) + "%"; }

PlayerSettings& PlayerSettings::of(core::Engine& engine) { return engine.fallback<PlayerSettings>(engine); }

PlayerSettings::PlayerSettings(core::Engine& engine) : engine_(engine) { load(); }

float PlayerSettings::clampVolume(float volume, float fallback) {
    // Tested first because std::clamp would let a NaN through.
    if (!std::isfinite(volume)) return fallback;
    return std::clamp(volume, 0.0f, 1.0f);
}

float PlayerSettings::loadVolume(std::string_view key, float fallback) const {
    const storage::Settings* settings = storage::Settings::of(engine_);
    if (!settings) return fallback;
    const std::string text = settings->getString(key);
    if (text.empty()) return fallback;
    float value = 0.0f;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The end check rejects trailing characters, as in "0.5x", and the finite check is needed
    // because from_chars accepts "inf" and "nan".
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        core::Log::warning(kTag, "the settings file's " + std::string(key) + " '" + text + "' is not a number; using " +
                                     percent(fallback));
        return fallback;
    }
    // A stored 1.5 is used as 1.0 and logged as 100%; the text in the file stays as it is.
    if (value < 0.0f || value > 1.0f) {
        const float clamped = std::clamp(value, 0.0f, 1.0f);
        core::Log::warning(kTag, "the settings file's " + std::string(key) + " '" + text + "' is outside 0..1; using " +
                                     percent(clamped));
        return clamped;
    }
    return value;
}

void PlayerSettings::load() {
    musicVolume_ = loadVolume(kMusicVolumeKey, kDefaultMusicVolume);
    effectsVolume_ = loadVolume(kEffectsVolumeKey, kDefaultEffectsVolume);
    if (const storage::Settings* settings = storage::Settings::of(engine_)) {
        const std::string text = settings->getString(kVibrationKey);
        // A missing or unknown word leaves the member at its default.
        if (text == "on" || text == "off") {
            vibration_ = text == "on";
        } else if (!text.empty()) {
            core::Log::warning(kTag, "the settings file's vibration '" + text + "' is not on or off; using " +
                                         (kDefaultVibration ? "on" : "off"));
        }
    }
    core::Log::info(kTag, "music " + percent(musicVolume_) + ", effects " + percent(effectsVolume_) + ", vibration " +
                              (vibration_ ? "on" : "off"));
}

void PlayerSettings::store(std::string_view key, std::string_view value) {
    // Without a settings file the value holds for this run only.
    if (storage::Settings* settings = storage::Settings::of(engine_)) settings->setString(key, value);
}

void PlayerSettings::setMusicVolume(float volume) {
    volume = clampVolume(volume, musicVolume_);
    if (volume == musicVolume_) return;
    musicVolume_ = volume;
    store(kMusicVolumeKey, decimal(volume));
}

void PlayerSettings::setEffectsVolume(float volume) {
    volume = clampVolume(volume, effectsVolume_);
    // Comes before the equality test because a preview may have moved the mixer: with 0.5 kept and
    // 0.8 previewed, setting 0.5 must still reach the mixer although nothing is stored.
    applyEffects(volume);
    if (volume == effectsVolume_) return;
    effectsVolume_ = volume;
    store(kEffectsVolumeKey, decimal(volume));
}

void PlayerSettings::previewEffectsVolume(float volume) { applyEffects(clampVolume(volume, effectsVolume_)); }

void PlayerSettings::setVibration(bool on) {
    // Applied even when the value is unchanged, so the haptics match the kept setting in any case.
    haptics::Haptics::of(engine_).setEnabled(on);
    if (on == vibration_) return;
    vibration_ = on;
    store(kVibrationKey, on ? "on" : "off");
}

void PlayerSettings::applyEffects(float volume) const {
    if (audio::Mixer* mixer = engine_.service<audio::Mixer>()) mixer->setEffectsVolume(volume);
}

bool PlayerSettings::apply() {
    haptics::Haptics::of(engine_).setEnabled(vibration_);
    // The mixer is given the kept volume only once; later calls return here and so cannot override
    // a preview. The haptics are set on each call.
    if (mixerHasValue_) return true;
    audio::Mixer* mixer = engine_.service<audio::Mixer>();
    if (!mixer) return false;
    mixer->setEffectsVolume(effectsVolume_);
    mixerHasValue_ = true;
    core::Log::info(kTag, "effects volume " + percent(effectsVolume_) + " given to the mixer");
    return true;
}
