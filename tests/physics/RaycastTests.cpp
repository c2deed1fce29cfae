/*
 * Checks which collider a ray meets first, and the point, distance and normal it reports. Rays
 * pass through triggers, masked-out layers, the ignored object and a box they start inside. The
 * queries need no stepping beforehand; only hiding a box is followed by frames. Gravity is off so
 * that dynamic bodies hold their place.
 */
#include "tests/physics/PhysicsTest.h"

namespace {

using Raycasts = testing_support::PhysicsTest;

TEST_F(Raycasts, HitTheNearestSolidColliderInTheLayerMask) {
    core::GameObject& gate = box("Gate", {2, 0, 0}, {1, 4, 4});
    gate.getComponent<physics::BoxCollider>()->isTrigger = true;
    core::GameObject& near = box("Near", {5, 0, 0}, {1, 1, 1});
    near.setLayer(3);
    core::GameObject& far = box("Far", {10, 0, 0}, {1, 1, 1}, 1.0f);
    far.setLayer(4);
    world.setGravity({0, 0, 0});

    struct Case {
        const char* name;
        // Bit n stands for layer n, so 1u << 3 picks Near's layer and its complement leaves that
        // one out.
        std::uint32_t mask;
        const core::GameObject* ignore;
        const core::GameObject* expected;
        // Where the face towards the ray lies: a 1 m box at x = 5 is met at 4.5, a fraction of 4.5
        // / 20 = 0.225.
        float x;
    };
    const Case cases[] = {
        {"all layers", physics::PhysicsWorld::kAllLayers, nullptr, &near, 4.5f},
        {"near's layer left out", ~(1u << 3), nullptr, &far, 9.5f},
        {"near ignored", physics::PhysicsWorld::kAllLayers, &near, &far, 9.5f},
        {"only near's layer", 1u << 3, nullptr, &near, 4.5f},
        {"neither layer", ~((1u << 3) | (1u << 4)), nullptr, nullptr, 0.0f},
    };
    // Straight away, before any step: new colliders are found on demand.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        physics::RaycastHit hit;
        const bool any = world.raycast({0, 0, 0}, {20, 0, 0}, &hit, c.mask, c.ignore);
        EXPECT_EQ(any, c.expected != nullptr);
        if (!any) continue;
        EXPECT_EQ(hit.object, c.expected);
        EXPECT_NEAR(hit.point.x, c.x, 1e-3f);
        EXPECT_NEAR(hit.distance, c.x, 1e-3f);
        EXPECT_NEAR(hit.fraction, c.x / 20.0f, 1e-4f);
        EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    }

    // Short of the box, hidden boxes and bad input hit nothing.
    EXPECT_FALSE(world.raycast({0, 0, 0}, {4, 0, 0}, nullptr));
    near.setActive(false);
    stepFrames(2);
    physics::RaycastHit hit;
    ASSERT_TRUE(world.raycast({0, 0, 0}, {20, 0, 0}, &hit));
    EXPECT_EQ(hit.object, &far);
    EXPECT_FALSE(world.raycast({0, 0, 0}, {std::nanf(""), 0, 0}, &hit));
    // A ray of no length has no direction.
    EXPECT_FALSE(world.raycast({1, 1, 1}, {1, 1, 1}, &hit));
}

TEST_F(Raycasts, AreExactOnLargeBoxesAndCompoundsAndSkipWhatTheyStartIn) {
    box("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    box("Wall", {0, 5, 40}, {400, 10, 1});
    world.setGravity({0, 0, 0});
    // Two feet, turned a quarter about y: the feet lie along z at x = 30.
    core::GameObject& bench = make("Bench");
    bench.transform().setLocalPosition({30, 1, 0});
    bench.transform().setLocalEulerAngles({0, 90, 0});
    for (float x : {-2.0f, 2.0f}) {
        auto& foot = bench.addComponent<physics::BoxCollider>();
        foot.size = {1, 1, 1};
        foot.center = {x, 0, 0};
    }
    auto& rb = bench.addComponent<physics::RigidBody>();
    // Bullet places a body's frame at its centre of mass, so this offset sets it apart from the
    // object's own position while the foot is hit.
    rb.centerOfMass = {0, -0.3f, 0};
    physics::RaycastHit hit;
    ASSERT_TRUE(world.raycast({20, 1, 2}, {40, 1, 2}, &hit));
    EXPECT_EQ(hit.object, &bench);
    EXPECT_NEAR(hit.point.x, 29.5f, 1e-4f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f);
    // Passes between the feet, which cover z = -2.5 to -1.5 and 1.5 to 2.5; one box around the
    // whole bench would be hit.
    EXPECT_FALSE(world.raycast({20, 1, 0}, {40, 1, 0}, &hit));
    // From inside the wall, the ray sees the ground below, not the wall around it.
    ASSERT_TRUE(world.raycast({0, 5, 40}, {0, -5, 40}, &hit));
    EXPECT_EQ(hit.object, engine.find("Ground"));
    EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);

    for (float x : {0.0f, 0.76f, -3.3f, 150.0f}) {
        for (float z : {1.51f, -7.0f, 25.0f}) {
            SCOPED_TRACE(testing::Message() << "x " << x << " z " << z);
            physics::RaycastHit onPlank;
            // Only the last 0.02 m of this ray lie below the ground's top, so a small error on the
            // 2000 m box would turn the hit into a miss.
            ASSERT_TRUE(world.raycast({x, 0.62f, z}, {x, -0.02f, z}, &onPlank));
            EXPECT_NEAR(onPlank.point.y, 0.0f, 1e-3f);
            EXPECT_NEAR(onPlank.distance, 0.62f, 1e-3f);
            // Slanted in x and y, this ray still meets the wall's near face at z = 40 - 0.5 =
            // 39.5.
            ASSERT_TRUE(world.raycast({x, 2, z}, {x + 3, 2.5f, 60}, &onPlank));
            EXPECT_NEAR(onPlank.point.z, 39.5f, 1e-3f);
        }
    }
}

}  // namespace
