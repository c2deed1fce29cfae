#pragma once

#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Text.h"

#include <string>
#include <string_view>

// The elapsed / total time label of the music panel, written by the player every frame.
class MusicTime : public core::ScriptOf<MusicTime> {
public:
    static constexpr std::string_view kClassName = "MusicTime";

    // Empty: the label on this object, taken before the first frame.
    core::Ref<ui::Text> timeText;

    // "01:05 / 03:20".
    void SetTime(float time, const std::string& totalTime);

protected:
    void onStart() override;
};
