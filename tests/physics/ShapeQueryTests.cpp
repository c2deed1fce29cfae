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

namespace {

// A long row of kerb blocks of rising height on an object that is placed and turned: a ray
// down at each block meets that block's top, and one between blocks meets the ground, before
// and after the row is moved.
TEST_F(ShapeQueries, ARowOfManyBoxesIsHitOnTheBoxTheRayCrosses) {
    world.setGravity({0, 0, 0});
    box("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    core::GameObject& row = make("Row");
    auto& kerbs = row.addComponent<physics::CompoundCollider>();
    constexpr int kBlocks = 300;
    // Along local x every 2 m, 1 m wide, block i standing 0.5 + i / 100 m tall.
    for (int i = 0; i < kBlocks; ++i) {
        const float height = 0.5f + static_cast<float>(i) / 100.0f;
        kerbs.addBox({2.0f * static_cast<float>(i), height * 0.5f, 0}, {1, height, 1});
    }
    // Turned a quarter about y: local +x runs along world -z.
    const glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    for (const glm::vec3 place : {glm::vec3(-100, 0, 20), glm::vec3(50, 0, 200)}) {
        SCOPED_TRACE(place.x);
        row.transform().setLocalPosition(place);
        row.transform().setLocalRotation(turn);
        for (int i : {0, 1, 150, 298, 299}) {
            SCOPED_TRACE(i);
            const glm::vec3 top = place + turn * glm::vec3(2.0f * static_cast<float>(i), 0, 0);
            physics::RaycastHit hit;
            ASSERT_TRUE(world.raycast(top + glm::vec3(0, 10, 0), top - glm::vec3(0, 1, 0), &hit));
            EXPECT_EQ(hit.object, &row);
            EXPECT_NEAR(hit.point.y, 0.5f + static_cast<float>(i) / 100.0f, 1e-3f);
            EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
            const glm::vec3 gap = top + turn * glm::vec3(1.0f, 0, 0);
            ASSERT_TRUE(world.raycast(gap + glm::vec3(0, 10, 0), gap - glm::vec3(0, 1, 0), &hit));
            EXPECT_NE(hit.object, &row);
            EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
        }
        // Along the row, low: the first block's side.
        physics::RaycastHit hit;
        const glm::vec3 before = place + turn * glm::vec3(-5, 0.25f, 0);
        ASSERT_TRUE(world.raycast(before, place + turn * glm::vec3(700, 0.25f, 0), &hit));
        EXPECT_EQ(hit.object, &row);
        EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    }
}

}  // namespace
