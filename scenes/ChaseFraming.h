#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>

// Sets the chase camera on its object to frame whichever car it follows: a kart is filmed
// from closer and lower than a pickup, so every car fills the same share of the screen.
// When the followed car's health drops (a wall hit) it shakes the camera for a moment.
class ChaseFraming : public core::ScriptOf<ChaseFraming> {
public:
    static constexpr std::string_view kClassName = "ChaseFraming";

    // Camera distance per metre of car length, plus a fixed part.
    float perMetre = 1.05f;
    float base = 1.9f;
    // Height as a share of the distance.
    float rise = 0.42f;
    // The shake of a wall hit.
    float shakeDegrees = 2.5f;
    float shakeSeconds = 0.35f;

protected:
    void onLateUpdate() override;

private:
    core::Ref<core::GameObject> framed_;
    float lastHealth_ = -1.0f;
};
