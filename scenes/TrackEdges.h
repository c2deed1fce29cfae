#pragma once

#include "game/Track.h"
#include "platform/core/ScriptOf.h"
#include "scenes/TrackBuilder.h"

#include <string_view>

// What keeps a car on its track, built the first time the track is shown so that the tracks
// not being played cost nothing:
//   on "Road"   a mesh collider of the road (the cars' wheels read it as road; the ground
//               beside it is the slow verge)
//   "Barrier"   low solid barriers along both edges, kBarrierGap beyond the road's edge
//               line, not tagged "wall": they stop the car and cost no health
// Walls stand inside the gap, so they can still be hit.
class TrackEdges : public core::ScriptOf<TrackEdges> {
public:
    static constexpr std::string_view kClassName = "TrackEdges";

    static constexpr float kBarrierGap = 3.5f;
    static constexpr float kBarrierHeight = 0.8f;
    static constexpr float kBarrierThickness = 0.5f;
    // Length of one barrier block along the road.
    static constexpr float kBlock = 4.0f;

    Track track;
    TrackLook look;

    // Builds them now, once.
    void build();
    // Half the distance between the two barriers' inner faces.
    static float barrierOffset(const Track& t) { return t.width * 0.5f + 0.5f + kBarrierGap; }

protected:
    void onCreate() override { build(); }

private:
    bool built_ = false;
};
