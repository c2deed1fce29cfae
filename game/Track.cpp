/*
 * Answers questions about a level's centre line in terms of the distance along it. measure()
 * builds the running lengths, and the queries use them to find a segment and work within it.
 * Queries return a neutral answer while lengths_ and line differ in size, but a point moved
 * without a change of count goes unnoticed, so measure() has to follow every change of line.
 */
#include "game/Track.h"

#include <algorithm>
#include <cmath>
#include <limits>

void Track::measure() {
    // Entry i is the distance from point 0 to point i: points (0,0), (3,4), (3,10) give 0, 5, 11.
    lengths_.assign(line.size(), 0.0f);
    for (std::size_t i = 1; i < line.size(); ++i) lengths_[i] = lengths_[i - 1] + glm::length(line[i] - line[i - 1]);
}

std::size_t Track::segmentAt(float distance) const {
    // The segment [i, i + 1] that holds the distance.
    auto it = std::upper_bound(lengths_.begin(), lengths_.end(), distance);
    // upper_bound finds the first entry greater than the distance, so the one before it starts the
    // segment. With lengths 0, 5, 11 a distance of 5 finds index 2 and gives segment 1.
    std::size_t i = it == lengths_.begin() ? 0 : static_cast<std::size_t>(it - lengths_.begin()) - 1;
    // At the very end of the line the index would be the last point, which starts no segment; the
    // cap keeps i + 1 valid.
    return std::min(i, line.size() >= 2 ? line.size() - 2 : 0);
}

glm::vec2 Track::pointAt(float distance) const {
    if (line.empty()) return glm::vec2(0.0f);
    if (line.size() == 1 || lengths_.size() != line.size()) return line.front();
    distance = std::clamp(distance, 0.0f, length());
    const std::size_t i = segmentAt(distance);
    const float span = lengths_[i + 1] - lengths_[i];
    // Two equal points in a row make a segment of no length, which must not be divided by.
    const float t = span > 0.0f ? (distance - lengths_[i]) / span : 0.0f;
    return glm::mix(line[i], line[i + 1], t);
}

glm::vec2 Track::directionAt(float distance) const {
    if (line.size() < 2 || lengths_.size() != line.size()) return {0.0f, 1.0f};
    const std::size_t i = segmentAt(std::clamp(distance, 0.0f, length()));
    const glm::vec2 d = line[i + 1] - line[i];
    const float len = glm::length(d);
    return len > 0.0f ? d / len : glm::vec2(0.0f, 1.0f);
}

float Track::nearestDistance(glm::vec2 position, float hint, float window) const {
    if (line.size() < 2 || lengths_.size() != line.size()) return 0.0f;
    const float from = std::max(0.0f, hint - window);
    const float to = std::min(length(), hint + window);
    std::size_t first = segmentAt(from);
    // Whole segments are searched, so the answer can lie outside the window when a segment reaches
    // past its edge.
    const std::size_t last = segmentAt(to);
    float best = hint;
    float bestDistance = std::numeric_limits<float>::max();
    for (std::size_t i = first; i <= last; ++i) {
        const glm::vec2 a = line[i];
        const glm::vec2 ab = line[i + 1] - a;
        const float len2 = glm::dot(ab, ab);
        // Projects the position onto the segment and clamps it to the ends. From (0,0) to (10,0),
        // position (4,3) gives t = 40 / 100 = 0.4 and a squared distance of 9.
        const float t = len2 > 0.0f ? std::clamp(glm::dot(position - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
        const float d2 = glm::dot(position - (a + ab * t), position - (a + ab * t));
        if (d2 < bestDistance) {
            bestDistance = d2;
            best = lengths_[i] + t * (lengths_[i + 1] - lengths_[i]);
        }
    }
    return best;
}

float Track::curvatureAt(float distance) const {
    // The sharpest bend among the vertices within `span` either side: each vertex turns the
    // line by an angle over half of each segment beside it.
    constexpr float span = 10.0f;
    if (line.size() < 3 || lengths_.size() != line.size()) return 0.0f;
    float sharpest = 0.0f;
    for (std::size_t i = 1; i + 1 < line.size(); ++i) {
        if (lengths_[i] < distance - span || lengths_[i] > distance + span) continue;
        const float before = lengths_[i] - lengths_[i - 1];
        const float after = lengths_[i + 1] - lengths_[i];
        if (before <= 0.0f || after <= 0.0f) continue;
        const glm::vec2 a = (line[i] - line[i - 1]) / before;
        const glm::vec2 b = (line[i + 1] - line[i]) / after;
        // Rounding can push the dot product of two unit vectors just past 1, where acos gives NaN.
        const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
        // A right angle between two 10 m segments gives 1.571 / 10, about 0.157, a radius of some
        // 6.4 m.
        sharpest = std::max(sharpest, angle / (0.5f * (before + after)));
    }
    return sharpest;
}

std::vector<float> Track::respawnMarks() const {
    // Listed marks are only sorted; the spacing and clearance rules below apply to generated ones.
    if (!respawns.empty()) {
        std::vector<float> marks = respawns;
        std::sort(marks.begin(), marks.end());
        return marks;
    }
    std::vector<float> busy = flags;
    busy.insert(busy.end(), checkpoints.begin(), checkpoints.end());
    busy.insert(busy.end(), pickups.begin(), pickups.end());
    busy.push_back(finish);
    const auto clear = [&](float d) {
        return std::none_of(busy.begin(), busy.end(), [&](float b) { return std::abs(b - d) < kRespawnClearance; });
    };
    std::vector<float> marks{kSpawnAt};
    const float last = std::min(finish, length()) - 2.0f * kRespawnClearance;
    // d advances by the full spacing whether or not a mark was moved or dropped. With a flag at
    // 200, the mark due at 204 moves back to 192, the first place a full 8 m away, and the next is
    // still tried at 304.
    for (float d = kSpawnAt + kRespawnSpacing; d < last; d += kRespawnSpacing) {
        // Back toward the previous mark, a metre at a time, until clear of every gate.
        float at = d;
        while (!clear(at) && at > marks.back() + kRespawnClearance) at -= 1.0f;
        // The search may have stopped near the previous mark without finding a clear place; then
        // this mark is left out.
        if (clear(at)) marks.push_back(at);
    }
    return marks;
}
