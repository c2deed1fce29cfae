/*
 * Builds small scenes with the PhysicsTest fixture, steps the engine, and reads the outcome from
 * transforms, rigid bodies and the log. Resting heights follow from geometry: ground() puts its
 * top at y = 0, and an upright box settles with its centre half its height above whatever holds
 * it. Bodies move while the engine steps, so a stepSeconds or stepFrames call stands between a
 * scene change and the position check after it. Mover makes changes inside the fixed steps
 * instead, through a lambda.
 */
#include "tests/physics/PhysicsTest.h"

#include "platform/core/GameTime.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

#include <cmath>
#include <functional>

namespace {

using Bodies = testing_support::PhysicsTest;

// The expected heights come from each shape's lowest point: the scaled box is 0.5 * 2 = 1 tall and
// rests at 0.5, while the offset box has its centre 0.5 above the origin, so its bottom and the
// origin reach the ground together at 0.
TEST_F(Bodies, DroppedShapesComeToRestOnTheGround) {
    struct Case {
        const char* name;
        std::function<void(core::GameObject&)> shape;
        glm::vec3 scale;
        float restHeight;  // of the object's origin above the ground's top
    };
    const Case cases[] = {
        {"box", [](core::GameObject& o) { o.addComponent<physics::BoxCollider>(); }, {1, 1, 1}, 0.5f},
        {"scaled box",
         [](core::GameObject& o) {
             o.addComponent<physics::BoxCollider>().size = {1, 0.5f, 1};
         },
         {2, 2, 2},
         0.5f},
        {"offset box",
         [](core::GameObject& o) {
             auto& b = o.addComponent<physics::BoxCollider>();
             b.center = {0, 0.5f, 0};
         },
         {1, 1, 1},
         0.0f},
        {"sphere",
         [](core::GameObject& o) { o.addComponent<physics::SphereCollider>().radius = 0.4f; },
         {1, 1, 1},
         0.4f},
        {"capsule",
         [](core::GameObject& o) {
             auto& c = o.addComponent<physics::CapsuleCollider>();
             c.radius = 0.3f;
             c.height = 1.6f;
         },
         {1, 1, 1},
         0.3f},
    };
    ground();
    // Raised before use, so the five shapes stand at x = -10, -5, 0, 5 and 10, too far apart to
    // touch and well inside the ground's edges at -20 and 20.
    float x = -15;
    std::vector<std::pair<const Case*, core::GameObject*>> dropped;
    for (const Case& c : cases) {
        core::GameObject& o = make(c.name);
        o.transform().setLocalPosition({x += 5, 3, 0});
        o.transform().setLocalScale(c.scale);
        // Lying on its side, so a capsule rests on its flank.
        if (std::string(c.name) == "capsule") o.transform().setLocalEulerAngles({0, 0, 90});
        c.shape(o);
        o.addComponent<physics::RigidBody>().restitution = 0;
        dropped.emplace_back(&c, &o);
    }
    stepSeconds(2.0);
    for (auto [c, o] : dropped) {
        SCOPED_TRACE(c->name);
        EXPECT_NEAR(o->transform().position().y, c->restHeight, 0.005f);
        EXPECT_LT(glm::length(o->getComponent<physics::RigidBody>()->velocity()), 0.01f);
    }
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
}

TEST_F(Bodies, ABoxRestsOnAStaticTriangleMesh) {
    // Two triangles make a 20 x 20 floor at y = 1, scaled from 10 x 10.
    auto floor =
        std::make_shared<physics::TriangleMesh>(std::vector<glm::vec3>{{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}},
                                                std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2});
    core::GameObject& mesh = make("Floor");
    mesh.transform().setLocalPosition({0, 1, 0});
    // The box at x = z = 8 lies outside the unscaled mesh, which ends at 5, so it lands only if
    // the collider takes on the object's scale: 5 * 2 = 10.
    mesh.transform().setLocalScale({2, 1, 2});
    // Both index triples are ordered so that the triangles' right-hand normals point up, towards
    // the falling box.
    mesh.addComponent<physics::MeshCollider>().mesh = floor;
    core::GameObject& b = box("Box", {8, 3, 8}, {1, 1, 1}, 1.0f);
    stepSeconds(2);
    EXPECT_NEAR(b.transform().position().y, 1.5f, 0.01f);
}

TEST_F(Bodies, BadColliderDataIsLoggedAndNeverCrashes) {
    ground();
    core::GameObject& flat = box("Flat", {0, 2, 0}, {-1, 0, std::nanf("")}, 1.0f);
    core::GameObject& empty = make("Empty");
    empty.addComponent<physics::MeshCollider>();
    // Four indices make one triangle and a leftover, hence the "not whole triangles" warning. That
    // one triangle, 0 1 2, names a third vertex where there are two, so it is dropped as well and
    // no triangles remain, which is the error.
    core::GameObject& holey = make("Holey");
    holey.addComponent<physics::MeshCollider>().mesh = std::make_shared<physics::TriangleMesh>(
        std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}}, std::vector<std::uint32_t>{0, 1, 2, 0});
    core::GameObject& heavyMesh = box("HeavyMesh", {5, 0, 0}, {1, 1, 1}, 1.0f);
    // With the box switched off, the mesh is the only enabled collider on a dynamic body, the
    // combination that must be refused with an error.
    heavyMesh.getComponent<physics::BoxCollider>()->setEnabled(false);
    heavyMesh.addComponent<physics::MeshCollider>().mesh = std::make_shared<physics::TriangleMesh>(
        std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, std::vector<std::uint32_t>{0, 1, 2});
    stepSeconds(1);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "'Flat' has box width -1"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Flat' has box height 0"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Flat' has box depth nan"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Empty' has no triangles"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "not whole triangles"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "1 triangles with indices out of range"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Holey' has no triangles"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'HeavyMesh' has a mesh collider and a dynamic rigid body"));
    // Each problem is told once, not every step.
    EXPECT_EQ(log.countContaining("'Empty' has no triangles"), 1);
    // The nan depth must not spread into the simulated position.
    EXPECT_TRUE(std::isfinite(flat.transform().position().y));
    EXPECT_FLOAT_EQ(heavyMesh.transform().position().y, 0.0f);
}

TEST_F(Bodies, AHiddenColliderIsOutOfTheWorldUntilShown) {
    ground();
    // Top at 2 + 0.1 = 2.1, so a unit box resting on it has its centre at 2.6, against 0.5 on the
    // ground.
    core::GameObject& floor = box("Floor", {0, 2, 0}, {10, 0.2f, 10});
    floor.setActive(false);
    core::GameObject& first = box("First", {0, 4, 0}, {1, 1, 1}, 1.0f);
    stepSeconds(2);
    EXPECT_NEAR(first.transform().position().y, 0.5f, 0.01f);

    floor.setActive(true);
    core::GameObject& second = box("Second", {3, 4, 0}, {1, 1, 1}, 1.0f);
    stepSeconds(2);
    EXPECT_NEAR(second.transform().position().y, 2.6f, 0.01f);

    // Hiding a parent takes the floor out from under the box resting on it.
    core::GameObject& holder = make("Holder");
    floor.setParent(&holder, true);
    holder.setActive(false);
    stepSeconds(2);
    EXPECT_NEAR(second.transform().position().y, 0.5f, 0.01f);
}

TEST_F(Bodies, PausedTimeBarelyMovesAnything) {
    ground();
    core::GameObject& b = box("Box", {0, 5, 0}, {1, 1, 1}, 1.0f);
    b.getComponent<physics::RigidBody>()->setVelocity({3, 0, 0});
    // At full speed three seconds would carry the box 9 m sideways; paused, the whole drift must
    // stay under 1 mm.
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepSeconds(3);
    EXPECT_LT(glm::length(b.transform().position() - glm::vec3(0, 5, 0)), 1e-3f);
    engine.time().setTimeScale(1.0);
    stepSeconds(0.5);
    EXPECT_LT(b.transform().position().y, 4.0f);
    // The velocity set before the pause is kept: 3 m/s for 0.5 s gives about 1.5 m.
    EXPECT_GT(b.transform().position().x, 1.0f);
}

// Runs `step` every fixed step, before the world steps.
class Mover : public core::ScriptOf<Mover> {
public:
    static constexpr std::string_view kClassName = "Mover";
    std::function<void(core::GameObject&, double)> step;

protected:
    void onFixedUpdate() override {
        // Calling an empty std::function throws, so a Mover without a step does nothing.
        if (step) step(gameObject(), time().fixedDelta());
    }
};

TEST_F(Bodies, TheWorldFollowsScriptChangesToTheScene) {
    ground();
    // A kinematic lift raised by a script carries the box on it; a static shelf pulled away
    // drops its box.
    core::GameObject& lift = box("Lift", {0, 0.5f, 0}, {4, 1, 4});
    lift.addComponent<physics::RigidBody>().kinematic = true;
    lift.addComponent<Mover>().step = [](core::GameObject& o, double dt) {
        // Rises dt metres per step, so 1 m/s: from 0.5 to 2.5 takes 2 s and leaves a second to
        // settle. The height is tested before the move, so the lift may stop up to one step past
        // 2.5, which the looser 0.03 tolerance on the rider allows for.
        if (o.transform().position().y < 2.5f) o.transform().translate({0, static_cast<float>(dt), 0});
    };
    core::GameObject& rider = box("Rider", {0, 1.5f, 0}, {1, 1, 1}, 1.0f);
    core::GameObject& shelf = box("Shelf", {-8, 2, 0}, {2, 0.2f, 2});
    core::GameObject& book = box("Book", {-8, 2.6f, 0}, {1, 1, 1}, 1.0f);
    stepSeconds(3);
    EXPECT_NEAR(rider.transform().position().y, 3.5f, 0.03f);
    EXPECT_NEAR(book.transform().position().y, 2.6f, 0.01f);
    shelf.transform().setLocalPosition({-20, 2, 0});
    stepSeconds(1.5);
    EXPECT_NEAR(book.transform().position().y, 0.5f, 0.01f);

    // A collider added to an object at run time, and one taken away.
    core::GameObject& late = make("Late");
    late.transform().setLocalPosition({8, 0.5f, 0});
    stepSeconds(0.1);
    late.addComponent<physics::BoxCollider>();
    core::GameObject& dropped = box("Dropped", {8, 3, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    stepSeconds(1.5);
    EXPECT_NEAR(dropped.transform().position().y, 1.25f, 0.01f);
    // Only the component goes; the object stays, and Dropped falls from 1 + 0.25 to 0.25.
    engine.destroy(*late.getComponent<physics::BoxCollider>());
    stepSeconds(1.5);
    EXPECT_NEAR(dropped.transform().position().y, 0.25f, 0.01f);

    // A script that places a dynamic object moves its body; teleport also stops it.
    auto* rb = book.getComponent<physics::RigidBody>();
    book.transform().setLocalPosition({-8, 5, 0});
    stepFrames(1);
    EXPECT_GT(book.transform().position().y, 4.9f);
    // An upward speed that would show in the checks below if teleport kept it.
    rb->setVelocity({0, 10, 0});
    rb->teleport({-8, 1, 5}, glm::quat(1, 0, 0, 0));
    EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
    stepSeconds(1);
    EXPECT_NEAR(book.transform().position().z, 5.0f, 0.01f);
    EXPECT_NEAR(book.transform().position().y, 0.5f, 0.01f);
}

}  // namespace
