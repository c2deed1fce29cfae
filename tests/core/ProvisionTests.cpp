// A component provided as its engine's service: it is the service while it lives, a clone of
// it is not, and its going never takes away a successor.
#include "tests/support/EngineFixture.h"

#include "platform/core/ComponentOf.h"
#include "platform/core/Provision.h"

#include <gtest/gtest.h>

namespace {

// Holds its own registration as a member, so the tie between service and component needs no code
// in a destroy hook.
class Panel : public core::ComponentOf<Panel> {
public:
    static constexpr std::string_view kTypeName = "Panel";

    // Providing is a separate step after addComponent, so a Panel that comes into being in another
    // way, such as by cloning, does not register itself.
    static Panel& make(core::Engine& engine, const std::string& name) {
        auto& panel = engine.createObject(name).addComponent<Panel>();
        panel.provision_.provide(engine, panel);
        return panel;
    }

private:
    core::Provision<Panel> provision_;
};

using Provided = testing_support::EngineFixture;

TEST_F(Provided, TheServiceGoesWithItsComponent) {
    EXPECT_EQ(engine.service<Panel>(), nullptr);
    Panel& panel = Panel::make(engine, "Panel");
    EXPECT_EQ(engine.service<Panel>(), &panel);
    engine.destroy(panel.gameObject());
    stepFrames(1);
    // Looked up by type after the frame, when the member that held the registration has gone with
    // its component.
    EXPECT_EQ(engine.service<Panel>(), nullptr);
}

TEST_F(Provided, AClonedPanelIsNotTheServiceAndItsEndLeavesTheOriginal) {
    Panel& panel = Panel::make(engine, "Panel");
    core::GameObject& copy = engine.clone(panel.gameObject());
    // Makes sure that the component really was cloned; without it the checks below would prove
    // nothing.
    ASSERT_NE(copy.getComponent<Panel>(), nullptr);
    EXPECT_EQ(engine.service<Panel>(), &panel);
    engine.destroy(copy);
    stepFrames(1);
    EXPECT_EQ(engine.service<Panel>(), &panel);
}

TEST_F(Provided, AReplacedPanelGoingLeavesItsSuccessor) {
    Panel& first = Panel::make(engine, "First");
    Panel& second = Panel::make(engine, "Second");
    EXPECT_EQ(engine.service<Panel>(), &second);
    // The first panel still holds a registration that has been replaced, and ending it must not
    // clear the second one's entry.
    engine.destroy(first.gameObject());
    stepFrames(1);
    EXPECT_EQ(engine.service<Panel>(), &second);
}

TEST_F(Provided, TwoEnginesEachSeeTheirOwn) {
    core::Engine other;
    Panel& mine = Panel::make(engine, "Mine");
    Panel& theirs = Panel::make(other, "Theirs");
    EXPECT_EQ(engine.service<Panel>(), &mine);
    EXPECT_EQ(other.service<Panel>(), &theirs);
}

}  // namespace
