#pragma once

#include "tests/physics/ContactProbe.h"
#include "tests/support/EngineFixture.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// An engine with a physics world in its frame, and builders for boxes.
class PhysicsTest : public EngineFixture {
protected:
    physics::PhysicsWorld world{engine};
    std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();

    void SetUp() override { engine.addSystem(world); }

    // Static with mass 0, dynamic otherwise.
    core::GameObject& box(const char* name, glm::vec3 position, glm::vec3 size, float mass = 0.0f) {
        core::GameObject& o = make(name);
        o.transform().setLocalPosition(position);
        o.addComponent<physics::BoxCollider>().size = size;
        if (mass > 0.0f) {
            physics::RigidBody& rb = o.addComponent<physics::RigidBody>();
            rb.mass = mass;
            rb.restitution = 0.0f;
        }
        return o;
    }
    core::GameObject& ground() { return box("Ground", {0, -0.5f, 0}, {40, 1, 40}); }
    ContactProbe& probe(core::GameObject& o) { return o.addComponent<ContactProbe>(o.name(), journal); }
    std::vector<std::string> takeJournal() {
        std::vector<std::string> out;
        out.swap(*journal);
        return out;
    }
    // Which side of a solid pair hears first is Bullet's choice.
    std::vector<std::string> takeSorted() {
        std::vector<std::string> out = takeJournal();
        std::sort(out.begin(), out.end());
        return out;
    }
};

}  // namespace testing_support
