#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Slider.h"

#include <optional>
#include <string_view>

// The level's feel in the hands (haptics::Haptics, silent while the player has vibration off):
// a pulse at each wall hit, as strong as the health it cost; two short ones when the level is
// complete and one long one when it failed, as their panels show. The panels come up with the
// game paused, so the second pulse waits in real seconds. Watches the HUD, not the car.
class HapticCues : public core::ScriptOf<HapticCues> {
public:
    static constexpr std::string_view kClassName = "HapticCues";

    // A hit that costs this much health is felt at full strength; smaller ones less, but never
    // under kLightest.
    static constexpr float kFullHit = 35.0f;
    static constexpr float kLightest = 0.25f;
    static constexpr double kHitSeconds = 0.18;
    static constexpr double kShortSeconds = 0.12;
    static constexpr double kBetweenSeconds = 0.22;
    static constexpr double kLongSeconds = 0.6;

    core::Ref<ui::Slider> health;
    core::Ref<core::GameObject> completePanel;
    core::Ref<core::GameObject> failPanel;

    // The strength of the pulse for a hit that cost `lost` health.
    static float hitStrength(float lost);

protected:
    void onStart() override;
    void onUpdate() override;

private:
    bool shown(const core::Ref<core::GameObject>& panel) const;

    float lastHealth_ = 0.0f;
    bool completeShown_ = false;
    bool failShown_ = false;
    std::optional<double> secondPulseAt_;
};
