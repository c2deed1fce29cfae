#pragma once

#include "game/Track.h"
#include "platform/core/ScriptOf.h"
#include "scenes/LookTable.h"

#include <string_view>
#include <vector>

// Decorates an environment's land the first time its scenery is shown, so the environments
// not being played cost neither memory nor loading time. It adds to its object:
//   "Props"  decorations beside the roads and scattered beyond, one merged mesh per patch of
//            land; none comes within half a road's width plus kRoadClearance of any track's
//            centre line. Each patch is also one static body: spheres and capsules around
//            the trees, rocks, cacti and snowmen (flowers and dry bushes are driven through)
//   "Far"    mountains, hills or mesas far out in the fog, each with a collider of its bulk
// The same look and tracks always give the same land.
class PropScatter : public core::ScriptOf<PropScatter> {
public:
    static constexpr std::string_view kClassName = "PropScatter";

    static constexpr float kRoadClearance = 6.0f;
    // The land: every track runs from the origin towards +z within it.
    static constexpr float kLandHalfWidth = 650.0f;
    static constexpr float kLandNear = -550.0f;
    static constexpr float kLandFar = 2450.0f;

    Look look;
    std::vector<Track> tracks;

    // Builds the decorations now, once.
    void scatter();

protected:
    void onCreate() override { scatter(); }

private:
    bool scattered_ = false;
};
