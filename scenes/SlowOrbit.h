#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/ScriptOf.h"

#include <string_view>
#include <vector>

namespace ui {
class RectTransform;
}

// Circles slowly around whichever car is shown: the backdrop behind a panel. The car sits
// low in the picture, under the panel's card, with the scenery above it. It runs on real
// time, since the game clock all but stops while a panel is up.
class SlowOrbit : public core::ScriptOf<SlowOrbit> {
public:
    static constexpr std::string_view kClassName = "SlowOrbit";

    std::vector<core::Ref<core::GameObject>> cars;
    // The window's rect (the canvas's), for the picture's shape.
    core::Ref<ui::RectTransform> screen;
    float radius = 13.0f;
    float height = 4.5f;
    float degreesPerSecond = 7.0f;
    // Where the car shows: 0 the middle of the picture, 1 its bottom edge.
    float drop = 0.74f;

protected:
    void onStart() override;
    void onUpdate() override;

private:
    core::GameObject* shownCar() const;
    void place();

    float angle_ = 0.0f;
};
