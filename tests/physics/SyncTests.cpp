/*
 * Tests that edits to objects, parents and colliders reach the Bullet world when nothing in it is
 * moving. The first two tests are tables: for each row they put a scene on a fresh ground, run
 * settle(), apply the row's lambda, step on and compare, then empty the scene because all rows
 * share one world. The last two tests cover a sleeper woken by a collision and a body destroyed
 * between steps. Settling has to come before the change, since a scene still in motion could hide
 * a missed notification.
 */
#include "tests/physics/PhysicsTest.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <functional>
#include <string>

namespace {

// The world only looks at objects that changed since the last step. Each case lets the scene
// go quiet (bodies asleep, nothing moving), then changes it from code in one way, and checks
// that the world noticed, by a ray straight down and by what rests where.
class Sync : public testing_support::PhysicsTest {
public:
    // For the cases' builders.
    using PhysicsTest::box;
    using PhysicsTest::engine;
    using PhysicsTest::make;
    using PhysicsTest::stepFrames;
    using PhysicsTest::world;

    // The name of what a ray straight down at x meets first, and the height it meets it at.
    struct Probe {
        std::string name;
        float y = 0.0f;
    };
    // The ray runs from y = 10 down to y = -10, so whatever is to be found must have its top below
    // 10. A miss gives height 0, the same as the top of the ground, so the name has to be compared
    // as well as the height.
    Probe probe(float x) {
        physics::RaycastHit hit;
        if (!world.raycast({x, 10, 0}, {x, -10, 0}, &hit)) return {"nothing", 0.0f};
        return {hit.object->name(), hit.point.y};
    }
    // Long enough for a crate dropped from y = 2 to land and fall asleep; Bullet by default wants
    // about two seconds of near stillness before it lets a body sleep.
    void settle() { stepSeconds(4.0); }
    // Removes objects by name, so a case that makes an object under a new name must add that name
    // here or it leaks into the next row. The inner loop relies on find() no longer returning an
    // object once destroy() was called on it.
    void clearScene() {
        for (const char* name : {"Ground", "Block", "Holder", "Shelf", "Crate"})
            while (core::GameObject* o = engine.find(name, true)) engine.destroy(*o);
        // A single frame may pass without a physics step, so two are run before the object count
        // is read.
        stepFrames(2);
    }
};

TEST_F(Sync, ChangesMadeByCodeReachTheWorldOfStillBodies) {
    struct Case {
        const char* name;
        // Builds the scene and returns the object the change is made to.
        std::function<core::GameObject&(Sync&)> build;
        // Receives what build returned. For blockUnderHolder that is the holder and not the block
        // the ray is expected to meet.
        std::function<void(Sync&, core::GameObject&)> change;
        float x;               // where the ray looks after the change
        const char* expected;  // what it meets there
        float y;
    };
    // A unit cube centred at y = 0.5, so it stands on the ground with its top at 1.0. The expected
    // heights below are worked out from that.
    auto staticBlock = [](Sync& t) -> core::GameObject& { return t.box("Block", {0, 0.5f, 0}, {1, 1, 1}); };
    // The holder stays at the origin, so the block has the same place in local and in world space
    // until a case moves the holder.
    auto blockUnderHolder = [](Sync& t) -> core::GameObject& {
        core::GameObject& holder = t.make("Holder");
        core::GameObject& block = t.box("Block", {0, 0.5f, 0}, {1, 1, 1});
        block.setParent(&holder);
        return holder;
    };
    const Case cases[] = {
        {"a static body moved", staticBlock,
         [](Sync&, core::GameObject& o) {
             o.transform().setLocalPosition({5, 0.5f, 0});
         },
         5, "Block", 1.0f},
        {"the old place of a moved static body", staticBlock,
         [](Sync&, core::GameObject& o) {
             // Same move as the row above, but the ray looks at x = 0: a body left behind at the
             // old place would still be hit at 1.0.
             o.transform().setLocalPosition({5, 0.5f, 0});
         },
         0, "Ground", 0.0f},
        {"a static body turned on its edge", staticBlock,
         [](Sync&, core::GameObject& o) {
             // Half the diagonal of a unit square is about 0.707, so the upper edge lies at 0.5 +
             // 0.707 = 1.207, right under the ray.
             o.transform().setLocalEulerAngles({0, 0, 45});
         },
         0, "Block", 0.5f + 0.5f * std::sqrt(2.0f)},
        {"a static body scaled", staticBlock,
         [](Sync&, core::GameObject& o) {
             // Scaling keeps the centre at 0.5, so the top goes to 0.5 + 1.5 = 2.0 and the lower
             // part sinks into the ground.
             o.transform().setLocalScale({1, 3, 1});
         },
         0, "Block", 2.0f},
        {"a static body's parent moved", blockUnderHolder,
         [](Sync&, core::GameObject& o) {
             o.transform().translate({5, 1, 0});
         },
         5, "Block", 2.0f},
        {"a static body given a new parent elsewhere", staticBlock,
         [](Sync& t, core::GameObject& o) {
             core::GameObject& shelf = t.make("Shelf");
             shelf.transform().setLocalPosition({-5, 2, 0});
             // The block keeps its local position (0, 0.5, 0) under the shelf, which puts its
             // centre at (-5, 2.5, 0) and its top at 3.0.
             o.setParent(&shelf);
         },
         -5, "Block", 3.0f},
        {"a static body's new parent moved later", staticBlock,
         [](Sync& t, core::GameObject& o) {
             core::GameObject& shelf = t.make("Shelf");
             o.setParent(&shelf);
             // Lets the world take in the new parent first, so that the shelf's later move is a
             // change of its own.
             t.stepFrames(2);
             shelf.transform().setLocalPosition({-5, 2, 0});
         },
         -5, "Block", 3.0f},
        {"a static body moved back out from under a moving parent", blockUnderHolder,
         [](Sync& t, core::GameObject& o) {
             // Fetched before the unparenting, after which the holder no longer has it as a child.
             core::GameObject& block = o.child(0);
             block.setParent(nullptr);
             t.stepFrames(2);
             o.transform().setLocalPosition({5, 0, 0});
             // If the block still hung on the holder, now at x = 5, this local position would put
             // it at x = 0 and the ray at -5 would find the ground.
             block.transform().setLocalPosition({-5, 0.5f, 0});
         },
         -5, "Block", 1.0f},
        {"a static body hidden", staticBlock, [](Sync&, core::GameObject& o) { o.setActive(false); }, 0, "Ground",
         0.0f},
        {"a static body's parent hidden", blockUnderHolder, [](Sync&, core::GameObject& o) { o.setActive(false); }, 0,
         "Ground", 0.0f},
        {"a static body hidden, moved while hidden and shown", staticBlock,
         [](Sync& t, core::GameObject& o) {
             o.setActive(false);
             // The frames between let the world see the hiding, the move and the showing as
             // separate changes. The block must come back at its new place, top at 1.5 + 0.5 =
             // 2.0.
             t.stepFrames(2);
             o.transform().setLocalPosition({5, 1.5f, 0});
             t.stepFrames(2);
             o.setActive(true);
         },
         5, "Block", 2.0f},
        {"a static body's parent hidden and shown", blockUnderHolder,
         [](Sync& t, core::GameObject& o) {
             o.setActive(false);
             t.stepFrames(2);
             o.setActive(true);
         },
         0, "Block", 1.0f},
        {"a static body destroyed", staticBlock, [](Sync& t, core::GameObject& o) { t.engine.destroy(o); }, 0, "Ground",
         0.0f},
        {"a static body's collider disabled", staticBlock,
         [](Sync&, core::GameObject& o) { o.getComponent<physics::BoxCollider>()->setEnabled(false); }, 0, "Ground",
         0.0f},
        {"a static body's collider disabled and enabled again", staticBlock,
         [](Sync& t, core::GameObject& o) {
             o.getComponent<physics::BoxCollider>()->setEnabled(false);
             // Without these frames the collider would be off and on again before the world
             // looked, and the row would test nothing.
             t.stepFrames(2);
             o.getComponent<physics::BoxCollider>()->setEnabled(true);
         },
         0, "Block", 1.0f},
        {"a static body's collider destroyed", staticBlock,
         [](Sync& t, core::GameObject& o) { t.engine.destroy(*o.getComponent<physics::BoxCollider>()); }, 0, "Ground",
         0.0f},
        {"a static body's collider made taller and the body rebuilt", staticBlock,
         [](Sync& t, core::GameObject& o) {
             // The size is assigned directly and the row then asks for the rebuild itself. The top
             // goes from 1.0 to 0.5 + 1.5 = 2.0.
             o.getComponent<physics::BoxCollider>()->size = {1, 3, 1};
             t.world.rebuild(o);
         },
         0, "Block", 2.0f},
        {"a collider added to an object that had none",
         [](Sync& t) -> core::GameObject& {
             // A bare object with no collider during settling. The expected top of 1.0 also relies
             // on a new BoxCollider being one unit high.
             core::GameObject& o = t.make("Block");
             o.transform().setLocalPosition({0, 0.5f, 0});
             return o;
         },
         [](Sync&, core::GameObject& o) { o.addComponent<physics::BoxCollider>(); }, 0, "Block", 1.0f},
        {"a second collider added beside the first", staticBlock,
         [](Sync&, core::GameObject& o) {
             // The offset is relative to the object, so the second box is centred at (3, 0.5, 0)
             // and the ray at x = 3 misses the first one.
             o.addComponent<physics::BoxCollider>().center = {3, 0, 0};
         },
         3, "Block", 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One unit thick and centred at -0.5, so its upper face is at y = 0.
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        core::GameObject& changed = c.build(*this);
        settle();
        c.change(*this, changed);
        stepFrames(2);
        const Probe seen = probe(c.x);
        EXPECT_EQ(seen.name, c.expected);
        EXPECT_NEAR(seen.y, c.y, 1e-3f);
        // The next case starts from an empty scene.
        clearScene();
        // Catches a body left in the world after its object is gone, which could otherwise falsify
        // the rows that follow.
        EXPECT_EQ(world.objectCount(), 0);
    }
}

// In each row the crate ends up at about (5, 3, 0) by a different route and must then fall onto
// the ground. A crate that stayed asleep would hang in the air at y = 3.
TEST_F(Sync, ASleepingBodyWakesWhenCodeMovesIt) {
    struct Case {
        const char* name;
        std::function<void(Sync&, core::GameObject&)> move;
    };
    const Case cases[] = {
        {"its transform set",
         [](Sync&, core::GameObject& o) {
             o.transform().setLocalPosition({5, 3, 0});
         }},
        {"teleported",
         [](Sync&, core::GameObject& o) {
             // glm takes w first, so this is the identity rotation.
             o.getComponent<physics::RigidBody>()->teleport({5, 3, 0}, glm::quat(1, 0, 0, 0));
         }},
        {"its parent moved",
         [](Sync& t, core::GameObject& o) {
             core::GameObject& holder = t.make("Holder");
             // The crate rests at y = 0.5 and the holder is at the origin, so raising the holder
             // by 2.5 lifts the crate to 3, the start height of the other rows.
             o.setParent(&holder, true);
             t.stepFrames(2);
             holder.transform().setLocalPosition({5, 2.5f, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box("Ground", {0, -0.5f, 0}, {40, 1, 40});
        core::GameObject& crate = box("Crate", {0, 2, 0}, {1, 1, 1}, 1.0f);
        settle();
        const btRigidBody* body = crate.getComponent<physics::RigidBody>()->bulletBody();
        ASSERT_NE(body, nullptr);
        // A precondition of the test: if the crate were still awake, its fall would say nothing
        // about waking.
        ASSERT_EQ(body->getActivationState(), ISLAND_SLEEPING);
        // Asleep where the object says it is: the last step before sleep was followed too.
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.005f);
        // Much tighter than the check above, because it compares the object with its own body and
        // not with the ideal resting height.
        EXPECT_NEAR(body->getWorldTransform().getOrigin().y(), crate.transform().position().y, 1e-5f);

        c.move(*this, crate);
        stepSeconds(2.0);
        EXPECT_NEAR(crate.transform().position().x, 5.0f, 0.01f);
        EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.01f);
        EXPECT_EQ(probe(5).name, "Crate");
        // The body must have left its old place in the world too, not just in the object's
        // transform.
        EXPECT_EQ(probe(0).name, "Ground");
        clearScene();
        EXPECT_EQ(world.objectCount(), 0);
    }
}

// Here the wake-up comes from Bullet's contact handling and not from a call on the crate, and the
// crate's transform has to follow all the same.
TEST_F(Sync, ASleepingBodyKnockedByAnotherMovesItsObject) {
    ground();
    core::GameObject& crate = box("Crate", {0, 0.5f, 0}, {1, 1, 1}, 1.0f);
    settle();
    ASSERT_EQ(crate.getComponent<physics::RigidBody>()->bulletBody()->getActivationState(), ISLAND_SLEEPING);
    // The facing sides are 4 m apart (-4.5 to -0.5), so at 12 m/s the impact comes after about a
    // third of a second, well within the second that is stepped.
    core::GameObject& ball = box("Ball", {-5, 0.5f, 0}, {1, 1, 1}, 5.0f);
    ball.getComponent<physics::RigidBody>()->setVelocity({12, 0, 0});
    stepSeconds(1.0);
    EXPECT_GT(crate.transform().position().x, 1.0f);
    EXPECT_EQ(probe(crate.transform().position().x).name, "Crate");
}

TEST_F(Sync, ADestroyedObjectIsNeverHitEvenBeforeTheNextStep) {
    ground();
    core::GameObject& block = box("Block", {0, 0.5f, 0}, {1, 1, 1});
    EXPECT_EQ(probe(0).name, "Block");
    engine.destroy(block);
    // No frame has run since destroy(), so the query itself has to pass over the dying object.
    EXPECT_EQ(probe(0).name, "Ground");
    // Freed at the end of the frame, which need not step the world.
    stepFrames(1);
    EXPECT_EQ(probe(0).name, "Ground");
    stepFrames(2);
    // Just the ground is left.
    EXPECT_EQ(world.objectCount(), 1);
}

}  // namespace
