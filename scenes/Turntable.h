#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// Turns its object slowly about the vertical: the garage's car stand. Real time, so the stand
// keeps its pace whatever the game clock does.
class Turntable : public core::ScriptOf<Turntable> {
public:
    static constexpr std::string_view kClassName = "Turntable";

    float degreesPerSecond = 14.0f;
    // The yaw now, degrees.
    float angle = 0.0f;

protected:
    void onStart() override;
    void onUpdate() override;
};
