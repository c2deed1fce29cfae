#pragma once

#include "platform/core/ScriptOf.h"

#include <string_view>

// Lines up the shown children of its object (each with a RectTransform) without gaps for the
// hidden ones: across and centred, or down from the top-left. Runs before layout each frame.
class StackLayout : public core::ScriptOf<StackLayout> {
public:
    static constexpr std::string_view kClassName = "StackLayout";

    enum class Direction { AcrossCentred, Down };
    Direction direction = Direction::Down;
    float spacing = 12.0f;

protected:
    void onLateUpdate() override;
};
