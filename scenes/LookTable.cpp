/*
 * Holds the colours, light, fog and props of the three environments and serves them by index. Each
 * environment has a function that starts from a default Look and overwrites fields, so whatever it
 * leaves out keeps the header's default. LookTable::get builds the three once and hands out
 * references to them. The compile-time checks keep the order here in step with the world table,
 * which other code indexes with the same numbers.
 */
#include "scenes/LookTable.h"

#include "game/WorldTable.h"

#include <algorithm>

namespace {

// The world table names each world's look by its place here.
static_assert(WorldTable::row(World::Snow).look == LookTable::kSnow);
static_assert(WorldTable::row(World::Jungle).look == LookTable::kJungle);
static_assert(WorldTable::row(World::Desert).look == LookTable::kDesert);
// Loops over the looks also index the world table's rows, so a world added to one side alone must
// not compile.
static_assert(WorldTable::kCount == LookTable::kCount);

Look snow() {
    Look l;
    l.environment = "snow";
    l.track.road = {0.40f, 0.46f, 0.58f, 1.0f};
    l.track.edge = {0.55f, 0.80f, 1.0f, 1.0f};
    l.track.wall = {0.95f, 0.33f, 0.38f, 1.0f};
    l.ground = {0.92f, 0.95f, 1.0f};
    l.groundPatch = {0.74f, 0.84f, 0.97f};
    // The values go by position: sky top, horizon and bottom, sky exponent, ambient, light, light
    // intensity. Reordering the vec3 fields of TimeOfDay would still compile and mix up the
    // colours.
    l.day = {{0.30f, 0.56f, 0.95f},
             {0.84f, 0.92f, 1.0f},
             {0.84f, 0.90f, 0.98f},
             0.6f,
             {0.60f, 0.66f, 0.80f},
             {1.0f, 0.98f, 0.95f},
             0.72f};
    // Dusk warms the light by cutting its blue from 0.95 to 0.58, while its intensity rises from
    // 0.72 to 0.78.
    l.dusk = {{0.27f, 0.30f, 0.62f},
              {0.99f, 0.76f, 0.72f},
              {0.92f, 0.78f, 0.80f},
              0.55f,
              {0.56f, 0.52f, 0.66f},
              {1.0f, 0.74f, 0.58f},
              0.78f};
    l.fogDensity = 0.0052f;
    l.trunk = {0.42f, 0.28f, 0.22f};
    l.leaves = {0.13f, 0.42f, 0.36f};
    l.highlight = {0.97f, 0.99f, 1.0f};
    l.rock = {0.60f, 0.67f, 0.80f};
    l.accent = {0.98f, 0.45f, 0.30f};
    l.far = {0.86f, 0.91f, 1.0f};
    l.farStripe = {0.62f, 0.68f, 0.82f};
    // Props and weights pair up by position. Pine stands here twice, so its share is 0.62 + 0.1 =
    // 0.72; the four weights add up to 1.
    l.props = {Prop::Pine, Prop::IceRock, Prop::Snowman, Prop::Pine};
    l.weights = {0.62f, 0.2f, 0.08f, 0.1f};
    return l;
}

Look jungle() {
    Look l;
    l.environment = "jungle";
    l.track.road = {0.60f, 0.43f, 0.31f, 1.0f};
    l.track.edge = {0.98f, 0.86f, 0.45f, 1.0f};
    l.track.wall = {0.95f, 0.36f, 0.30f, 1.0f};
    l.ground = {0.40f, 0.72f, 0.30f};
    l.groundPatch = {0.27f, 0.56f, 0.25f};
    l.day = {{0.16f, 0.54f, 0.88f},
             {0.78f, 0.95f, 0.86f},
             {0.66f, 0.84f, 0.70f},
             0.65f,
             {0.56f, 0.66f, 0.56f},
             {1.0f, 0.97f, 0.88f},
             0.78f};
    l.dusk = {{0.34f, 0.24f, 0.56f},
              {1.0f, 0.64f, 0.44f},
              {0.90f, 0.60f, 0.50f},
              0.55f,
              {0.55f, 0.50f, 0.52f},
              {1.0f, 0.72f, 0.50f},
              0.8f};
    // The highest fog density of the three; desert has the lowest at 0.0042.
    l.fogDensity = 0.0062f;
    l.trunk = {0.58f, 0.42f, 0.27f};
    l.leaves = {0.18f, 0.60f, 0.22f};
    l.highlight = {1.0f, 0.86f, 0.25f};
    l.rock = {0.50f, 0.55f, 0.45f};
    l.accent = {1.0f, 0.40f, 0.62f};
    l.far = {0.26f, 0.55f, 0.30f};
    l.farStripe = {0.20f, 0.46f, 0.26f};
    l.props = {Prop::Palm, Prop::Bush, Prop::Broadleaf, Prop::Flowers};
    // Adds up to 1 like the other two sets; raising one weight means lowering another to keep
    // that.
    l.weights = {0.36f, 0.3f, 0.22f, 0.12f};
    return l;
}

Look desert() {
    Look l;
    l.environment = "desert";
    l.track.road = {0.37f, 0.35f, 0.40f, 1.0f};
    l.track.edge = {1.0f, 0.96f, 0.88f, 1.0f};
    l.track.wall = {0.92f, 0.30f, 0.30f, 1.0f};
    l.ground = {0.93f, 0.74f, 0.50f};
    l.groundPatch = {0.84f, 0.60f, 0.40f};
    l.day = {{0.20f, 0.50f, 0.92f},
             {0.99f, 0.91f, 0.77f},
             {0.95f, 0.84f, 0.70f},
             0.6f,
             {0.60f, 0.56f, 0.54f},
             {1.0f, 0.95f, 0.86f},
             0.74f};
    l.dusk = {{0.40f, 0.22f, 0.50f},
              {1.0f, 0.60f, 0.34f},
              {0.92f, 0.56f, 0.40f},
              0.5f,
              {0.60f, 0.48f, 0.50f},
              {1.0f, 0.66f, 0.42f},
              0.85f};
    l.fogDensity = 0.0042f;
    l.trunk = {0.55f, 0.45f, 0.30f};
    l.leaves = {0.30f, 0.62f, 0.33f};
    l.highlight = {1.0f, 0.45f, 0.62f};
    // The menu's desert cards and level tiles derive their colour from this too, so a change here
    // shows there and must still carry white text.
    l.rock = {0.82f, 0.53f, 0.36f};
    l.accent = {1.0f, 0.85f, 0.30f};
    l.far = {0.88f, 0.52f, 0.34f};
    l.farStripe = {0.96f, 0.70f, 0.48f};
    // Snow and jungle keep the default of false.
    l.farAreMesas = true;
    l.props = {Prop::Saguaro, Prop::DesertRock, Prop::BarrelCactus, Prop::DryBush};
    l.weights = {0.38f, 0.26f, 0.18f, 0.18f};
    return l;
}

}  // namespace

// Clamps instead of failing: -1 gives snow and 7 gives desert. The static array is built on the
// first call and lives until the program ends, so the returned reference may be kept.
const Look& LookTable::get(int index) {
    // Must stay in the order of kSnow, kJungle and kDesert, which are the positions in this array.
    static const std::array<Look, kCount> looks{snow(), jungle(), desert()};
    return looks[static_cast<std::size_t>(std::clamp(index, 0, kCount - 1))];
}
