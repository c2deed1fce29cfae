#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CompoundCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleSettings.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr double kStep = 0.02;

// A level's worth of physics: a ground plane, a straight road 750 m long between two rows of
// wall boxes (300 by default, each an object of its own), and one car driving it on full
// throttle, put back at the start near the end.
struct Level {
    core::Engine engine;
    std::unique_ptr<physics::PhysicsWorld> world = std::make_unique<physics::PhysicsWorld>(engine);
    vehicle::VehicleController* car = nullptr;
    physics::RigidBody* chassis = nullptr;

    explicit Level(int wallCount = 300) {
        core::Log::setStderrEnabled(false);
        vehicle::VehicleSettings::of(engine).fixedStep = kStep;
        engine.addSystem(*world);
        core::GameObject& ground = engine.createObject("Ground");
        ground.transform().setLocalPosition({0, -0.5f, 400});
        ground.addComponent<physics::BoxCollider>().size = {100, 1, 1000};
        core::GameObject& walls = engine.createObject("Walls");
        const float spacing = 750.0f / static_cast<float>(wallCount / 2);
        for (int i = 0; i < wallCount; ++i) {
            core::GameObject& wall = engine.createObject("Wall", &walls);
            wall.transform().setLocalPosition({i % 2 == 0 ? -6.0f : 6.0f, 0.5f, spacing * static_cast<float>(i / 2)});
            wall.addComponent<physics::BoxCollider>().size = {0.5f, 1, 4};
        }
        core::GameObject& body = engine.createObject("Car");
        body.transform().setLocalPosition({0, 0.6f, 0});
        body.addComponent<physics::BoxCollider>().size = {1.8f, 0.6f, 4.0f};
        chassis = &body.addComponent<physics::RigidBody>();
        car = &body.addComponent<vehicle::VehicleController>();
        // Settled on its wheels before anything is measured.
        for (int i = 0; i < 50; ++i) engine.frame(kStep);
        car->setInput(0, 1, 0, false);
    }
    void frame() {
        engine.frame(kStep);
        if (car->gameObject().transform().position().z > 700.0f) chassis->teleport({0, 0.6f, 0}, glm::quat(1, 0, 0, 0));
    }
};

// One frame of exactly one fixed step: the car's fixed step, the scene sync, the vehicle's
// pre-step, the Bullet step, write-back and contacts.
void BM_FixedStepCarAnd300Walls(benchmark::State& state) {
    Level level;
    for (auto _ : state) level.frame();
    state.counters["kmh"] = level.car->speedKmh();
}
BENCHMARK(BM_FixedStepCarAnd300Walls);

// The same step beside ten times as many still walls: still bodies should cost nothing per
// step, so this stays close to the one above.
void BM_FixedStepCarAnd3000Walls(benchmark::State& state) {
    Level level(3000);
    for (auto _ : state) level.frame();
    state.counters["kmh"] = level.car->speedKmh();
}
BENCHMARK(BM_FixedStepCarAnd3000Walls);

// One second of game time (50 steps); the target is far below 20 ms, so a level can run at
// 50 game seconds per real second or more.
void BM_GameSecondCarAnd300Walls(benchmark::State& state) {
    Level level;
    for (auto _ : state)
        for (int i = 0; i < 50; ++i) level.frame();
    state.SetLabel("per simulated second");
}
BENCHMARK(BM_GameSecondCarAnd300Walls)->Unit(benchmark::kMillisecond);

// The chase camera's and the bot's question: one long ray down the road into a wall.
void BM_RaycastAcross300Walls(benchmark::State& state) {
    Level level;
    int hits = 0;
    for (auto _ : state) {
        physics::RaycastHit hit;
        hits += level.world->raycast({0, 1, 0}, {20, 1, 700}, &hit) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_RaycastAcross300Walls);

// A wheel's ray down onto a kerb row built as one compound of 1000 boxes, the way the game
// builds its track edges.
void BM_WheelRayOntoACompoundOf1000Kerbs(benchmark::State& state) {
    core::Log::setStderrEnabled(false);
    core::Engine engine;
    physics::PhysicsWorld world(engine);
    core::GameObject& row = engine.createObject("Kerbs");
    auto& kerbs = row.addComponent<physics::CompoundCollider>();
    for (int i = 0; i < 1000; ++i) kerbs.addBox({0, 0.1f, 2.0f * static_cast<float>(i)}, {1, 0.2f, 1.5f});
    int hits = 0;
    float z = 0.0f;
    for (auto _ : state) {
        z = z > 1990.0f ? 0.0f : z + 0.7f;
        hits += world.raycast({0, 1, z}, {0, -0.5f, z}, nullptr) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
}
BENCHMARK(BM_WheelRayOntoACompoundOf1000Kerbs);

}  // namespace

BENCHMARK_MAIN();
