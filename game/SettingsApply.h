#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// Gives the engine's mixer and haptics the player's kept settings (PlayerSettings::apply) once
// the mixer exists, which is from the first render turn on; then it rests. Each scene that
// plays sound carries one.
class SettingsApply : public core::ScriptOf<SettingsApply> {
public:
    static constexpr std::string_view kClassName = "SettingsApply";

protected:
    void onUpdate() override;
};
