#include "tests/fuzz/FuzzTargets.h"

#include "game/TrackSet.h"

#include <cmath>
#include <string>

namespace fuzz {

// A track set that loads is one the game drives on: every track has a line to measure and the
// questions the driver and the respawn ask of it answer with numbers.
void trackSet(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<TrackSet> set = TrackSet::parse(text, &error);
    if (!set) {
        if (error.empty()) fail("a refused track set gave no reason");
        return;
    }
    for (const Track& track : set->tracks) {
        const float length = track.length();
        if (!std::isfinite(length) || length < 0) fail("a loaded track has no finite length");
        for (const float at : {0.0f, length * 0.5f, length}) {
            const glm::vec2 point = track.pointAt(at);
            const glm::vec2 direction = track.directionAt(at);
            if (!std::isfinite(point.x) || !std::isfinite(point.y) || !std::isfinite(direction.x) ||
                !std::isfinite(direction.y)) {
                fail("a loaded track gives a point or direction that is not a number");
            }
            const float near = track.nearestDistance(point, at);
            if (!std::isfinite(near)) fail("a loaded track gives a nearest distance that is not a number");
        }
        for (const float mark : track.respawnMarks()) {
            if (!std::isfinite(mark)) fail("a loaded track has a respawn mark that is not a number");
        }
    }
}

}  // namespace fuzz
