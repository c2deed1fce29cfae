/*
 * Checks how often, in what order and to which scripts touches and trigger entries are delivered,
 * and that scripts may destroy objects from inside those calls. Probes on the objects write to one
 * shared journal; takeJournal empties it, so a later check sees only lines written since the one
 * before. Where the order of the two sides is not fixed, the lines are sorted or the possible
 * outcomes are accepted.
 */
#include "tests/physics/PhysicsTest.h"

#include <algorithm>

namespace {

using Contacts = testing_support::PhysicsTest;

// Destroys whatever touches its object.
class Blast : public core::ScriptOf<Blast> {
public:
    static constexpr std::string_view kClassName = "Blast";

protected:
    // Runs while contacts are still being delivered, so the other side of the pair may not have
    // been told yet.
    void onContact(core::GameObject& other) override { other.engine().destroy(other); }
};
using Lines = std::vector<std::string>;

TEST_F(Contacts, AContactIsDeliveredOnceEachTimeAPairStartsTouching) {
    core::GameObject& wall = box("Wall", {0, -0.5f, 0}, {10, 1, 10});
    core::GameObject& crate = box("Crate", {0, 1.5f, 0}, {1, 1, 1}, 1.0f);
    probe(wall);
    probe(crate);
    stepSeconds(1.5);
    EXPECT_EQ(takeSorted(), (Lines{"Crate:contact Wall", "Wall:contact Crate"}));
    // Resting, then asleep: still one touch.
    stepSeconds(3);
    EXPECT_TRUE(takeJournal().empty());

    // Lifts the crate so its underside is 1.5 m up: 0.3 s later it is still falling, and the next
    // touch counts as a new one.
    crate.getComponent<physics::RigidBody>()->teleport({0, 2, 0}, glm::quat(1, 0, 0, 0));
    stepSeconds(0.3);
    EXPECT_TRUE(takeJournal().empty());
    stepSeconds(1.5);
    EXPECT_EQ(takeSorted(), (Lines{"Crate:contact Wall", "Wall:contact Crate"}));
}

TEST_F(Contacts, ManyContactPointsMakeOneCallPerPairPerStep) {
    // A bench of two feet lands flat: both feet (two manifolds) and all their corners touch
    // in the same step.
    core::GameObject& wall = box("Wall", {0, -0.5f, 0}, {10, 1, 10});
    core::GameObject& bench = make("Bench");
    bench.transform().setLocalPosition({0, 0.6f, 0});
    for (float x : {-1.0f, 1.0f}) {
        auto& foot = bench.addComponent<physics::BoxCollider>();
        foot.size = {0.5f, 0.2f, 1};
        foot.center = {x, 0, 0};
    }
    bench.addComponent<physics::RigidBody>().restitution = 0;
    probe(wall);
    probe(bench);
    stepSeconds(1.5);
    EXPECT_EQ(takeSorted(), (Lines{"Bench:contact Wall", "Wall:contact Bench"}));
    EXPECT_NEAR(bench.transform().position().y, 0.1f, 0.005f);
}

TEST_F(Contacts, ABodyEnteringATriggerTellsScriptsOnBothObjectsOnce) {
    ground();
    core::GameObject& gate = make("Gate");
    gate.transform().setLocalPosition({0, 2, 0});
    auto& volume = gate.addComponent<physics::BoxCollider>();
    volume.size = {4, 2, 4};
    volume.isTrigger = true;
    core::GameObject& crate = box("Crate", {0, 5, 0}, {1, 1, 1}, 1.0f);
    probe(gate);
    probe(crate);
    // A second script on the same object hears it too.
    probe(crate).label = "Crate2";
    stepSeconds(3);
    // Left unsorted, because the order matters here: the trigger's own side first, then the
    // crate's scripts in the order they were added, and the ground only after the fall through the
    // gate.
    EXPECT_EQ(takeJournal(), (Lines{"Gate:trigger Crate", "Crate:trigger Gate", "Crate2:trigger Gate",
                                    "Crate:contact Ground", "Crate2:contact Ground"}));

    // A trigger never pushes back, and a body resting inside it is not entered again.
    const core::GameObject& stays = box("Stays", {1.5f, 2, 1.5f}, {0.5f, 0.5f, 0.5f}, 1.0f);
    stepSeconds(3);
    // Starts inside the volume, which spans y = 1 to 3, and falls out of it to rest at 0.25.
    EXPECT_LT(stays.transform().position().y, 0.3f);
    Lines lines = takeJournal();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gate:trigger Stays"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Gate:trigger Crate"), 0);
}

TEST_F(Contacts, DestroyingATriggerInItsOwnCallIsSafeAndEndsItsEntries) {
    ground();
    core::GameObject& coin = make("Coin");
    coin.transform().setLocalPosition({0, 2, 0});
    auto& volume = coin.addComponent<physics::BoxCollider>();
    volume.size = {3, 1, 3};
    volume.isTrigger = true;
    probe(coin).onTrigger = [this](testing_support::ContactProbe& self, core::GameObject&) {
        // The pair being delivered is still told to both sides, as the body's own probe writes its
        // line after this call.
        engine.destroy(self.gameObject());
    };
    // Two bodies enter in the same step; the pair whose trigger is gone by its turn is skipped.
    core::GameObject& first = box("First", {-0.8f, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    core::GameObject& twin = box("Twin", {0.8f, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    probe(first);
    probe(twin);
    stepSeconds(2);
    Lines lines = takeJournal();
    std::erase_if(lines, [](const std::string& l) { return l.find("contact Ground") != std::string::npos; });
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE((lines == Lines{"Coin:trigger First", "First:trigger Coin"} ||
                 lines == Lines{"Coin:trigger Twin", "Twin:trigger Coin"}));

    core::GameObject& later = box("Later", {0, 4, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    probe(later);
    stepSeconds(2);
    EXPECT_EQ(takeJournal(), (Lines{"Later:contact Ground"}));
    // Ground, First, Twin and Later; the coin is gone.
    EXPECT_EQ(world.objectCount(), 4);
}

TEST_F(Contacts, DestroyingTheOtherObjectInAContactCallIsSafe) {
    ground();
    core::GameObject& mine = box("Mine", {0, 0.25f, 0}, {2, 0.5f, 2});
    mine.addComponent<Blast>();
    // Held by Ref because the crate is destroyed during the steps; a plain reference would dangle
    // at the check.
    core::Ref<core::GameObject> crate = box("Crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
    probe(*crate);
    stepSeconds(2);
    EXPECT_FALSE(crate);
    // Ground and Mine. They touch too, but Bullet does not collide two static bodies, so Blast
    // leaves the ground alone.
    EXPECT_EQ(world.objectCount(), 2);
    // The crate hears of the touch only if its side came first.
    const Lines lines = takeJournal();
    EXPECT_TRUE(lines.empty() || lines == Lines{"Crate:contact Mine"});
}

}  // namespace
