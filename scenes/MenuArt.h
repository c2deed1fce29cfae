#pragma once

#include <glm/glm.hpp>

#include <memory>

namespace ui {
class Sprite;
}

// The menu's painted pictures, made in code and shipped painted through ArtShelf: backdrops, the three worlds' cards
// and the tutorial's little track. Straight colour, opaque unless said otherwise.
class MenuArt {
public:
    // The tutorial track's centre line: straights of half-length kTrackStraight joined by
    // half circles of radius kTrackRadius, about the picture's middle, in its pixels.
    static constexpr float kTrackStraight = 150.0f;
    static constexpr float kTrackRadius = 105.0f;
    static constexpr glm::vec2 kTrackSize{640.0f, 400.0f};

    // Top to bottom; stretch it over any rect.
    static std::shared_ptr<ui::Sprite> gradient(glm::vec3 top, glm::vec3 bottom);
    // Three ranges of rolling hills, back to front, over a clear sky (4:1), with or without a
    // road along the front range.
    static std::shared_ptr<ui::Sprite> hills(glm::vec3 back, glm::vec3 middle, glm::vec3 front, bool road = true);
    // A world's card picture (8:7): its sky, far hills, ground, a road to the horizon and its
    // plants; `look` indexes LookTable.
    static std::shared_ptr<ui::Sprite> world(int look);
    // The tutorial's track seen from above on a patch of grass; the corners are clear.
    static std::shared_ptr<ui::Sprite> tutorialTrack();
    // A soft white glow, strongest in the middle, clear at the edge.
    static std::shared_ptr<ui::Sprite> glow();
};
