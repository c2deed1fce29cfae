#pragma once

#include "scenes/TrackBuilder.h"

#include <glm/glm.hpp>

#include <array>
#include <string>

// One time of day of an environment: its sky gradient, the fog that melts into its horizon,
// and the light.
struct TimeOfDay {
    glm::vec3 skyTop{0.3f, 0.55f, 0.9f};
    glm::vec3 skyHorizon{0.85f, 0.9f, 1.0f};
    glm::vec3 skyBottom{0.8f, 0.85f, 0.9f};
    float skyExponent = 0.6f;
    glm::vec3 ambient{0.55f, 0.6f, 0.7f};
    glm::vec3 light{1.0f, 0.97f, 0.92f};
    float lightIntensity = 0.75f;
};

// The things scattered beside the roads.
enum class Prop { Pine, Snowman, IceRock, Palm, Bush, Broadleaf, Flowers, Saguaro, BarrelCactus, DesertRock, DryBush };

// Everything that makes snow, jungle and desert look like themselves; the scene has one code
// path and reads the differences from here.
struct Look {
    std::string environment;  // "snow", "jungle", "desert": also the level file's name
    TrackLook track;
    glm::vec3 ground{0.8f};
    glm::vec3 groundPatch{0.7f};
    TimeOfDay day;
    TimeOfDay dusk;
    float fogDensity = 0.005f;
    // The main colours of the props: trunk, leaves, highlight, rock, accent.
    glm::vec3 trunk{0.5f, 0.35f, 0.25f};
    glm::vec3 leaves{0.2f, 0.5f, 0.3f};
    glm::vec3 highlight{1.0f};
    glm::vec3 rock{0.6f};
    glm::vec3 accent{1.0f, 0.5f, 0.5f};
    // Far away, through the fog: mountains, hills or mesas.
    glm::vec3 far{0.8f};
    glm::vec3 farStripe{0.9f};
    bool farAreMesas = false;
    // Props near the road and how likely each one is.
    std::array<Prop, 4> props{};
    std::array<float, 4> weights{};
};

// The three looks, in the order snow, jungle, desert.
class LookTable {
public:
    static constexpr int kSnow = 0;
    static constexpr int kJungle = 1;
    static constexpr int kDesert = 2;
    static constexpr int kCount = 3;

    static const Look& get(int index);
};
