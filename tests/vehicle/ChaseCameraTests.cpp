/*
 * Checks where the chase camera settles, how it moves there and what it does about walls and
 * changed targets. The wanted spot is 6 units behind the target and 2.5 above it, with the view
 * aimed 2 units ahead of the target, all turned with the target's heading. Tests advance the
 * simulation in game time and then compare the camera's transform with positions worked out by
 * hand. The smoothing test steps the engine itself, because the length of each frame is what it
 * varies.
 */
#include "tests/vehicle/VehicleTest.h"

#include "platform/core/GameTime.h"
#include "platform/vehicle/ChaseCamera.h"

namespace {

using ChaseCameras = testing_support::VehicleTest;

// The angle between the camera's forward and the direction to `point`.
float aimError(const core::GameObject& camera, glm::vec3 point) {
    // The point must differ from the camera's position, as a zero vector has no direction to
    // normalize.
    const glm::vec3 to = glm::normalize(point - camera.transform().position());
    // Rounding can push the dot product of two unit vectors just past 1, where acos returns NaN,
    // hence the clamp.
    return glm::degrees(std::acos(std::clamp(glm::dot(to, camera.transform().forward()), -1.0f, 1.0f)));
}

TEST_F(ChaseCameras, FollowBehindAndAboveTheCarAndLookAtIt) {
    vehicle::VehicleController& car = makeCar();
    core::GameObject& body = car.gameObject();
    core::GameObject& camera = make("Camera");
    auto& chase = camera.addComponent<vehicle::ChaseCamera>();
    chase.target = body;
    drive(0.5);
    // At rest it sits exactly where it wants to be.
    const glm::vec3 rest = body.transform().position();
    // The car faces +z here, so "behind" is simply -6 in z.
    EXPECT_NEAR(glm::distance(camera.transform().position(), rest + glm::vec3(0, 2.5f, -6)), 0.0f, 0.01f);
    EXPECT_LT(aimError(camera, rest + glm::vec3(0, 0, 2)), 0.5f);

    car.setInput(0, 1, 0, false);
    drive(3.0);
    const glm::vec3 at = body.transform().position();
    const glm::vec3 eye = camera.transform().position();
    EXPECT_GT(at.z - eye.z, 6.0f);  // behind, lagging a little at speed
    EXPECT_LT(at.z - eye.z, 10.0f);
    EXPECT_NEAR(eye.x, at.x, 0.05f);
    EXPECT_NEAR(eye.y - at.y, 2.5f, 0.1f);
    EXPECT_LT(aimError(camera, at + glm::vec3(0, 0, 2)), 1.0f);
}

TEST_F(ChaseCameras, SnapToANewTargetAtOnce) {
    makeCar();
    core::GameObject& other = make("Other");
    other.transform().setLocalPosition({20, 1, 30});
    other.transform().setLocalEulerAngles({0, 90, 0});  // facing +x
    core::GameObject& camera = make("Camera");
    auto& chase = camera.addComponent<vehicle::ChaseCamera>();
    chase.target = *engine.find("Car");
    drive(0.5);
    chase.setTarget(other);
    // Facing +x, the spot behind (20, 1, 30) is x = 20 - 6 = 14 at height 1 + 2.5 = 3.5, and the
    // aim point is x = 22. No frame has run since setTarget, so the call itself must move the
    // camera.
    EXPECT_NEAR(glm::distance(camera.transform().position(), glm::vec3(14, 3.5f, 30)), 0.0f, 1e-3f);
    EXPECT_LT(aimError(camera, {22, 1, 30}), 0.1f);
    // A target that goes away leaves the camera where it is.
    engine.destroy(other);
    drive(0.2);
    EXPECT_NEAR(glm::distance(camera.transform().position(), glm::vec3(14, 3.5f, 30)), 0.0f, 1e-3f);
}

TEST_F(ChaseCameras, SmoothOnGameTimeWhateverTheFrameRate) {
    core::GameObject& post = make("Post");
    core::GameObject& camera = make("Camera");
    auto& chase = camera.addComponent<vehicle::ChaseCamera>();
    chase.target = post;
    // Lets the camera take up its target first, so that the runs below measure smoothing and not
    // the initial placement.
    engine.frame(1.0 / 60.0);
    const glm::vec3 start{30, 10, 30};
    auto settleFrom = [&](int frames, double seconds) {
        camera.transform().setLocalPosition(start);
        for (int i = 0; i < frames; ++i) engine.frame(seconds);
        return camera.transform().position();
    };
    // All three runs last half a second. If each frame leaves e^(-6 * dt) of the distance, the
    // factors multiply to e^-3 however the time is divided; a fixed share per frame would give
    // three different results.
    const glm::vec3 slow = settleFrom(15, 1.0 / 30.0);
    const glm::vec3 fast = settleFrom(30, 1.0 / 60.0);
    const glm::vec3 jerky = settleFrom(10, 1.0 / 20.0);
    EXPECT_LT(glm::distance(slow, fast), 1e-3f);
    EXPECT_LT(glm::distance(jerky, fast), 1e-3f);
    // Half a second at smoothing 6 covers 1 - e^-3 of the way.
    const glm::vec3 wanted{0, 2.5f, -6};
    // The start is about 47.5 units away, so roughly 2.36 should remain.
    EXPECT_NEAR(glm::distance(fast, wanted), glm::distance(start, wanted) * std::exp(-3.0f), 0.01f);

    // Paused, two real seconds move it by about a thousandth of the way.
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    const glm::vec3 paused = settleFrom(120, 1.0 / 60.0);
    EXPECT_LT(glm::distance(paused, start), 0.002f * glm::distance(start, wanted));
}

TEST_F(ChaseCameras, StayInFrontOfWalls) {
    vehicle::VehicleController& car = makeCar();
    core::GameObject& camera = make("Camera");
    auto& chase = camera.addComponent<vehicle::ChaseCamera>();
    chase.target = car.gameObject();
    drive(0.5);
    EXPECT_NEAR(camera.transform().position().z, -6.0f, 0.01f);

    core::GameObject& wall = make("Wall");
    wall.transform().setLocalPosition({0, 2, -4});
    wall.addComponent<physics::BoxCollider>().size = {20, 6, 0.5f};
    // The wall's near face is at -4 + 0.25 = -3.75. Smoothing at 6 covers only about 45% of the
    // way in 0.1 seconds, which from -6 would still leave the camera behind the wall, so it has to
    // be pulled in faster than that.
    drive(0.1);
    const float z = camera.transform().position().z;
    EXPECT_GT(z, -3.75f);
    EXPECT_LT(z, -2.5f);

    // Layers it is told to ignore are seen through.
    wall.setLayer(5);
    // Clears bit 5 and keeps the other layers as obstacles. The 1.5 seconds that follow give the
    // smoothing ample time to bring the camera back to its full distance.
    chase.obstacleLayers = ~(1u << 5);
    drive(1.5);
    EXPECT_NEAR(camera.transform().position().z, -6.0f, 0.05f);
}

}  // namespace
