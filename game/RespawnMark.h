#pragma once

#include "platform/core/ComponentOf.h"

#include <string_view>

// A place on a track where a car that left the road is put back: the object's position, on
// the centre line, and its heading, along the track. Untagged, so nothing collects it.
class RespawnMark : public core::ComponentOf<RespawnMark> {
public:
    static constexpr std::string_view kTypeName = "RespawnMark";

    // Metres along the track's centre line; marks are passed in this order.
    float along = 0.0f;
};
