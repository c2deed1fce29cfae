#include "tests/vehicle/VehicleTest.h"

#include "platform/core/ScriptOf.h"

#include <memory>

namespace {

using VehicleSetup = testing_support::VehicleTest;
using vehicle::VehicleController;

// Notes every trigger entry its object hears.
class Gate : public core::ScriptOf<Gate> {
public:
    static constexpr std::string_view kClassName = "Gate";
    std::vector<std::string> entries;

protected:
    void onTriggerEnter(core::GameObject& other) override { entries.push_back(other.name()); }
};

TEST_F(VehicleSetup, WheelsComeFromTheFieldOrFromNamedChildrenAndTheChildrenFollowThem) {
    // Wheels 0.2 below the chassis box lift the car 0.2 higher than the box's corners would.
    const std::vector<glm::vec3> low{
        {0.8f, -0.5f, 1.4f}, {-0.8f, -0.5f, 1.4f}, {0.8f, -0.5f, -1.4f}, {-0.8f, -0.5f, -1.4f}};
    VehicleController& corners = makeCar("Corners", {-10, 0.6f, 0});
    VehicleController& field = makeCar("Field", {0, 0.8f, 0});
    field.wheelPositions = low;
    VehicleController& children = makeCar("Children", {10, 0.8f, 0});
    const char* names[] = {"WheelFL", "WheelFR", "WheelRL", "WheelRR"};
    std::vector<core::GameObject*> wheels;
    for (int w = 0; w < 4; ++w) {
        core::GameObject& wheel = make(names[w], &children.gameObject());
        wheel.transform().setLocalPosition(low[w]);
        // A cylinder along y laid on its side: the authored turn is kept under the spin.
        wheel.transform().setLocalEulerAngles({0, 0, 90});
        wheels.push_back(&wheel);
    }
    drive(1.0);
    const float base = corners.gameObject().transform().position().y;
    EXPECT_NEAR(base, 0.579f, 0.01f);
    EXPECT_NEAR(field.gameObject().transform().position().y, base + 0.2f, 0.01f);
    EXPECT_NEAR(children.gameObject().transform().position().y, base + 0.2f, 0.01f);
    for (VehicleController* car : {&corners, &field, &children}) EXPECT_EQ(car->wheelsOnGround(), 4);

    // At rest each spring is squeezed, so each wheel sits above where it hangs.
    for (int w = 0; w < 4; ++w) {
        EXPECT_GT(wheels[w]->transform().localPosition().y, low[w].y + 0.03f);
        EXPECT_NEAR(wheels[w]->transform().localPosition().x, low[w].x, 1e-4f);
    }
    // Steered and rolling: the front wheels turn about up, every wheel spins about its axle,
    // and the cylinder's own axis stays along the axle.
    children.setInput(1, 1, 0, false);
    drive(0.3);
    for (int w = 0; w < 4; ++w) {
        const glm::vec3 axle = wheels[w]->transform().localRotation() * glm::vec3(0, 1, 0);
        const float yaw = glm::degrees(std::atan2(-axle.z, std::abs(axle.x)));
        if (w < 2) {
            EXPECT_NEAR(std::abs(yaw), std::abs(children.wheelSteeringDegrees(w)), 0.5f);
        } else {
            EXPECT_NEAR(yaw, 0.0f, 0.5f);
        }
        EXPECT_NEAR(std::abs(axle.y), 0.0f, 1e-3f);
    }
    const glm::quat before = wheels[2]->transform().localRotation();
    drive(0.1);
    EXPECT_LT(std::abs(glm::dot(before, wheels[2]->transform().localRotation())), 0.9999f);
}

TEST_F(VehicleSetup, ACloneIsACarOfItsOwn) {
    VehicleController& original = makeCar();
    int calls = 0;
    original.driftCounter = [&](const VehicleController&, double) { ++calls; };
    drive(0.5);
    core::GameObject& copy = engine.clone(original.gameObject());
    copy.transform().setLocalPosition({8, 0.6f, 0});
    VehicleController& twin = *copy.getComponent<VehicleController>();
    calls = 0;
    twin.setInput(0, 1, 0, false);
    drive(2.0);
    EXPECT_TRUE(twin.ready());
    EXPECT_GT(twin.speedKmh(), 30.0f);
    EXPECT_LT(original.speedKmh(), 0.5f);
    // Both cars have the counter: four calls per step.
    EXPECT_NEAR(calls, 4 * 100, 8);
}

TEST_F(VehicleSetup, TriggerVolumesNeitherHoldTheWheelsNorMissTheCar) {
    // A finish line lying on the road: the wheels' rays meet it before the ground.
    core::GameObject& checkpoint = make("Checkpoint");
    checkpoint.transform().setLocalPosition({0, 0.15f, 20});
    auto& volume = checkpoint.addComponent<physics::BoxCollider>();
    volume.size = {12, 0.3f, 4};
    volume.isTrigger = true;
    Gate& gate = checkpoint.addComponent<Gate>();
    VehicleController& car = makeCar();
    drive(0.5);
    car.setInput(0, 1, 0, false);
    const float rest = car.gameObject().transform().position().y;
    int leastWheels = 4;
    float highest = 0;
    drive(3.0, [&] {
        if (std::abs(car.gameObject().transform().position().z - 20) < 3) {
            leastWheels = std::min(leastWheels, car.wheelsOnGround());
            highest = std::max(highest, car.gameObject().transform().position().y);
        }
    });
    EXPECT_GT(car.gameObject().transform().position().z, 30.0f);
    EXPECT_EQ(leastWheels, 4);
    EXPECT_LT(highest, rest + 0.03f);
    EXPECT_EQ(gate.entries, (std::vector<std::string>{"Car"}));
}

TEST_F(VehicleSetup, BadSetupsAreLoggedAndNeverCrash) {
    // No rigid body: told once.
    core::GameObject& bare = make("Bare");
    bare.addComponent<physics::BoxCollider>();
    bare.addComponent<VehicleController>();
    drive(0.5);
    EXPECT_EQ(log.countContaining("'Bare' needs a RigidBody"), 1);
    EXPECT_EQ(log.countContaining("'Bare' has no chassis body"), 0);

    // Tuning that is not a number, or a negative size, falls back to the defaults.
    VehicleController& odd = makeCar("Odd", {20, 0.6f, 0});
    odd.tuning.engineForce = std::nanf("");
    odd.tuning.wheelRadius = -1;
    odd.setInput(0, 1, 0, false);
    drive(1.0);
    EXPECT_TRUE(log.contains(core::LogLevel::Warning,
                             "'Odd': tuning values that are not usable numbers (engineForce, wheelRadius)"));
    EXPECT_GT(odd.speedKmh(), 10.0f);
    EXPECT_EQ(odd.wheelsOnGround(), 4);

    // A car destroyed while driving, and one whose world goes away.
    VehicleController& gone = makeCar("Gone");
    gone.setInput(0.5f, 1, 0, true);
    drive(0.5);
    engine.destroy(gone.gameObject());
    drive(0.2);

    core::Engine other;
    auto otherWorld = std::make_unique<physics::PhysicsWorld>(other);
    other.addSystem(*otherWorld);
    core::GameObject& ground = other.createObject("Ground");
    ground.addComponent<physics::BoxCollider>().size = {100, 1, 100};
    core::GameObject& body = other.createObject("Orphan");
    body.transform().setLocalPosition({0, 1.1f, 0});
    body.addComponent<physics::BoxCollider>().size = {1.8f, 0.6f, 4.0f};
    body.addComponent<physics::RigidBody>();
    VehicleController& orphan = body.addComponent<VehicleController>();
    orphan.setInput(0, 1, 0, false);
    core::FrameLoop otherLoop(other);
    otherLoop.runSeconds(1.0);
    EXPECT_TRUE(orphan.ready());
    otherWorld.reset();
    otherLoop.runSeconds(0.5);
    EXPECT_FALSE(orphan.ready());
    EXPECT_EQ(orphan.speedKmh(), 0.0f);
}

}  // namespace
