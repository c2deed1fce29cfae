#include "tests/physics/PhysicsTest.h"

#include "platform/physics/CompoundCollider.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using ShapeQueries = testing_support::PhysicsTest;

// A row of barrier blocks turned to follow a curve is hit where each block is, not where an
// unturned box would be.
TEST_F(ShapeQueries, ACompoundOfTurnedBoxesIsHitWhereEachBoxStands) {
    world.setGravity({0, 0, 0});
    core::GameObject& row = make("Row");
    auto& solid = row.addComponent<physics::CompoundCollider>();
    // Long and thin along z, turned 90 degrees: it now runs along x at z = 10.
    solid.addBox({0, 0, 10}, {0.5f, 1, 8}, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    solid.addSphere({0, 0, -10}, 1.0f);
    solid.addCapsule({10, 0, 0}, 0.5f, 4.0f);

    struct Case {
        const char* name;
        glm::vec3 from, to;
        float at;  // distance of the hit, or < 0 for none
    };
    const Case cases[] = {
        {"across the turned box", {3, 0, 0}, {3, 0, 20}, 9.75f},
        {"where the unturned box would reach", {0.5f, 0, 0}, {0.5f, 0, 20}, 9.75f},
        {"beyond the turned box's end", {4.5f, 0, 0}, {4.5f, 0, 20}, -1.0f},
        {"into the ball", {0, 0, 0}, {0, 0, -20}, 9.0f},
        {"into the capsule's side", {0, 1.2f, 0}, {20, 1.2f, 0}, 9.5f},
        {"over the capsule", {0, 2.2f, 0}, {20, 2.2f, 0}, -1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::RaycastHit hit;
        const bool any = world.raycast(c.from, c.to, &hit);
        EXPECT_EQ(any, c.at >= 0.0f);
        if (any && c.at >= 0.0f) {
            EXPECT_EQ(hit.object, &row);
            EXPECT_NEAR(hit.distance, c.at, 0.05f);
        }
    }
}

TEST_F(ShapeQueries, ASweptBallStopsWhereItWouldTouchAndPassesTriggersAndWhatItIgnores) {
    world.setGravity({0, 0, 0});
    core::GameObject& wall = box("Wall", {0, 0, 10}, {10, 10, 1});
    core::GameObject& gate = box("Gate", {0, 0, 5}, {10, 10, 1});
    gate.getComponent<physics::BoxCollider>()->isTrigger = true;
    core::GameObject& car = box("Car", {0, 0, 0}, {2, 1, 4});

    physics::RaycastHit hit;
    // From inside the car, which it is told to leave out; through the gate; to the wall's face.
    ASSERT_TRUE(world.sphereCast({0, 0, 0}, {0, 0, 20}, 0.5f, &hit, physics::PhysicsWorld::kAllLayers, &car));
    EXPECT_EQ(hit.object, &wall);
    EXPECT_NEAR(hit.point.z, 9.0f, 0.05f);
    EXPECT_NEAR(hit.distance, 9.0f, 0.05f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 0.01f);

    // A ball passing beside the wall but within its radius still touches it; a ray does not.
    EXPECT_TRUE(world.sphereCast({5.3f, 0, 0}, {5.3f, 0, 20}, 0.5f, &hit, physics::PhysicsWorld::kAllLayers, &car));
    EXPECT_FALSE(world.raycast({5.3f, 0, 0}, {5.3f, 0, 20}, &hit, physics::PhysicsWorld::kAllLayers, &car));

    // Short of the wall, with the wall's layer left out, or with bad input: nothing.
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, {0, 0, 8}, 0.5f, &hit, physics::PhysicsWorld::kAllLayers, &car));
    wall.setLayer(6);
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, {0, 0, 20}, 0.5f, &hit, ~(1u << 6), &car));
    EXPECT_FALSE(world.sphereCast({0, 0, 0}, {0, 0, std::nanf("")}, 0.5f, &hit));
}

}  // namespace
