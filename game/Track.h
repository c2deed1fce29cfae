#pragma once

#include <glm/glm.hpp>

#include <vector>

// One level's track as designed: a centre line on the ground plane (x, z) from the spawn point
// to the finish, its width, and where things stand along it (distances in metres from the
// start of the line). Walls stand at the road's edge on one side (-1 left, +1 right).
// Respawn marks are where a car that left the road is put back: `respawns` when the data
// lists them, else every kRespawnSpacing metres from the spawn point, moved back clear of
// gates and pickups so a car put back there does not collect one.
class Track {
public:
    struct Wall {
        float at = 0;
        int side = 1;
    };

    int level = 0;
    float width = 14;
    std::vector<glm::vec2> line;
    std::vector<Wall> walls;
    std::vector<float> flags;
    std::vector<float> checkpoints;
    std::vector<float> pickups;
    std::vector<float> respawns;
    float finish = 0;

    static constexpr float kSpawnAt = 4.0f;
    static constexpr float kRespawnSpacing = 100.0f;
    // How far a generated mark keeps from a gate, a pickup or the finish.
    static constexpr float kRespawnClearance = 8.0f;

    // Recomputes the running lengths after `line` changed; the loader calls it.
    void measure();
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    // The point of the centre line `distance` metres along it (clamped to the line).
    glm::vec2 pointAt(float distance) const;
    // The unit direction of travel there.
    glm::vec2 directionAt(float distance) const;
    // The distance along the line of the point of the line nearest to `position`, searching
    // from `hint` forward and back by `window` metres (a driver knows roughly where it is).
    float nearestDistance(glm::vec2 position, float hint, float window = 60.0f) const;
    // The sharpest bend (1 / radius) within 10 m either side.
    float curvatureAt(float distance) const;
    // The respawn marks' distances along the line, in order, the first at the spawn point.
    std::vector<float> respawnMarks() const;

private:
    std::size_t segmentAt(float distance) const;

    std::vector<float> lengths_;
};
