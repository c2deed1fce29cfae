/*
 * Runs animation clips through the real frame loop and checks what they leave behind: events show
 * up as calls counted by a probe script, tracks as the position, visibility or colour of UI
 * objects. The fixture puts the probe and the animator on one panel with a badge below it, and
 * clips name both by text. Tests add clips first, then step time, then read the probe, the badge
 * and the animator's state. Counts build up over a whole test, so later expectations include
 * earlier events.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/GameTime.h"
#include "platform/core/ScriptOf.h"
#include "platform/ui/Animator.h"

namespace {

using Names = std::vector<std::string>;

class Probe : public core::ScriptOf<Probe> {
public:
    static constexpr std::string_view kClassName = "Probe";
    // Clip events reach these methods by text such as "Probe.ping", so a name changed here must
    // change in the clips too.
    static void bind(core::Bindings& b) {
        b.add("ping", &Probe::ping);
        b.add("say", &Probe::say);
    }
    int pings = 0;
    Names said;
    void ping() { ++pings; }
    void say(const std::string& s) { said.push_back(s); }
};

class AnimatorTest : public testing_support::UiTest {
protected:
    core::GameObject* object = nullptr;
    ui::Animator* animator = nullptr;
    Probe* probe = nullptr;
    ui::RectTransform* badge = nullptr;

    void SetUp() override {
        UiTest::SetUp();
        core::GameObject& c = canvas("Canvas");
        object = &panel("Panel", c, {0.5f, 0.5f}, {0, 0}, {400, 400});
        probe = &object->addComponent<Probe>();
        badge = panel("Badge", *object, {0.5f, 0.5f}, {0, 0}, {50, 50}).getComponent<ui::RectTransform>();
        animator = &object->addComponent<ui::Animator>();
    }
    // length seconds; one event calling Probe.ping at eventTime; Badge slides 0..100 in x.
    static ui::Animator::Clip clip(const char* name, float length, float eventTime, bool loop = false) {
        ui::Animator::Clip c;
        c.name = name;
        c.length = length;
        c.loop = loop;
        // A negative eventTime leaves the event out, for clips that should only move the badge.
        if (eventTime >= 0) c.events.push_back({eventTime, "Probe.ping", {}, {}});
        // The badge's x is 100 times the fraction of the clip played: 1 s into a 2 s clip gives
        // 50.
        c.tracks.push_back({"Badge", ui::Animator::Property::PositionX, {{0, 0}, {length, 100}}});
        return c;
    }
};

TEST_F(AnimatorTest, AClipFiresItsEventOnceAndItsTimeKeepsCounting) {
    animator->addClip(clip("Intro", 2.0f, 1.5f));
    EXPECT_EQ(animator->currentState(), "Intro");
    stepSeconds(1.0);
    EXPECT_EQ(probe->pings, 0);
    EXPECT_NEAR(badge->anchoredPosition.x, 50.0f, 2.0f);
    stepSeconds(0.6);
    EXPECT_EQ(probe->pings, 1);
    // 1.6 s of a 2 s clip is 0.8.
    EXPECT_NEAR(animator->normalizedTime(), 0.8f, 0.02f);
    stepSeconds(0.5);
    EXPECT_GT(animator->normalizedTime(), 1.0f);
    EXPECT_FLOAT_EQ(badge->anchoredPosition.x, 100.0f);  // holds the last pose
    const float after = animator->normalizedTime();
    stepSeconds(1.0);
    // The clip has ended, yet time still counts in clip lengths: 1 s more on a 2 s clip adds 0.5.
    EXPECT_NEAR(animator->normalizedTime(), after + 0.5f, 0.02f);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(AnimatorTest, ALoopingClipFiresOncePerLoop) {
    ui::Animator::Clip pulse = clip("Pulse", 0.5f, 0.25f, true);
    // An event at time 0 fires on entering the clip and again at each wrap, which is why it is
    // ahead of the ping by one after 2.1 s.
    pulse.events.push_back({0.0f, "Probe.say", std::string("loop"), {}});
    animator->addClip(pulse);
    stepSeconds(2.1);
    EXPECT_EQ(probe->pings, 4);
    // Loop starts at 0, 0.5, 1, 1.5 and 2 s.
    EXPECT_EQ(probe->said.size(), 5u);
    // 2.1 s divided by the 0.5 s length is 4.2: four full loops and a fifth of the next.
    EXPECT_NEAR(animator->normalizedTime(), 4.2f, 0.05f);
    // Wrapped into the fifth loop: about 0.1 s in.
    EXPECT_NEAR(badge->anchoredPosition.x, 20.0f, 4.0f);
    // One long step (a hitch) still fires every loop it spans: 2.25, 2.5, 2.75, 3.0.
    animator->advance(1.0);
    // The step runs from 2.1 s to 3.1 s, adding pings at 2.25 and 2.75 and loop starts at 2.5 and
    // 3.0.
    EXPECT_EQ(probe->pings, 6);
    EXPECT_EQ(probe->said.size(), 7u);
}

TEST_F(AnimatorTest, TriggersMoveBetweenStatesAndAreConsumed) {
    animator->addClip(clip("A", 1.0f, -1, true));
    // The ping at time 0 shows that entering B through a transition also fires events at its very
    // start.
    ui::Animator::Clip b = clip("B", 1.0f, 0.0f);
    b.events.push_back({0.5f, "Probe.say", std::string("in B"), {}});
    animator->addClip(b);
    animator->addTransition({"A", "go", "B"});
    stepSeconds(0.3);
    EXPECT_EQ(animator->currentState(), "A");

    // A button bound to the animator's trigger, as a menu would have it.
    core::GameObject& c = canvas("Buttons", 1);
    ui::Button& next = button("Next", c, {200, 200});
    next.onClick.addBinding(*object, "Animator.SetTrigger", std::string("go"));
    stepFrames(1);
    tap({640, 360});
    EXPECT_EQ(takeClicks(), (Names{"Next"}));
    // The tap only sets the trigger; the animator acts on it when a frame runs, and taking the
    // transition clears it.
    stepFrames(1);
    EXPECT_EQ(animator->currentState(), "B");
    EXPECT_FALSE(animator->isTriggerSet("go"));
    stepSeconds(0.6);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(probe->said, (Names{"in B"}));

    // No transition leaves B on "go": the trigger waits, until reset.
    animator->SetTrigger("go");
    stepFrames(3);
    EXPECT_TRUE(animator->isTriggerSet("go"));
    animator->ResetTrigger("go");
    EXPECT_FALSE(animator->isTriggerSet("go"));

    // Play restarts a state; unknown states are logged and change nothing.
    animator->Play("A");
    EXPECT_EQ(animator->currentState(), "A");
    // No frame runs between Play and this check, so the time is exactly 0.
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0.0f);
    animator->Play("Nowhere");
    EXPECT_EQ(animator->currentState(), "A");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "no state 'Nowhere'"));
}

TEST_F(AnimatorTest, APausedGameHoldsAnimationsAlmostStill) {
    animator->addClip(clip("Intro", 2.0f, 0.5f));
    engine.time().setTimeScale(core::GameTime::kPausedScale);
    stepSeconds(10.0);
    // The paused scale need not be zero. Under 0.001 of a 2 s clip means that ten real seconds
    // moved it by less than 2 ms, which also keeps the badge below 0.1.
    EXPECT_LT(animator->normalizedTime(), 0.001f);
    EXPECT_LT(badge->anchoredPosition.x, 0.1f);
    EXPECT_EQ(probe->pings, 0);
    engine.time().setTimeScale(1.0);
    stepSeconds(1.0);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(AnimatorTest, LayersPlayTheirOwnStatesAndBadEventsAreLogged) {
    animator->addClip(clip("Idle", 1.0f, -1, true));
    ui::Animator::Clip blink;
    blink.name = "Blink";
    blink.length = 0.2f;
    blink.loop = true;
    blink.tracks.push_back({"Badge", ui::Animator::Property::Active, {{0, 1}, {0.1f, 0}}});
    // An empty path targets the animator's own object, here the panel. Its alpha falls from 1 to 0
    // over 0.2 s, so 0.15 s in it is 0.25.
    blink.tracks.push_back({"", ui::Animator::Property::Alpha, {{0, 1}, {0.2f, 0}}});
    blink.tracks.push_back({"Missing", ui::Animator::Property::ScaleUniform, {{0, 1}}});
    blink.events.push_back({0.0f, "Nobody.ping", {}, {}});
    animator->addClip(blink);
    // The clips' own layer is 0, so the first added layer gets index 1.
    const int layer = animator->addLayer("Blink");
    EXPECT_EQ(layer, 1);
    stepSeconds(0.15);
    EXPECT_EQ(animator->currentState(0), "Idle");
    EXPECT_EQ(animator->currentState(1), "Blink");
    EXPECT_FALSE(badge->gameObject().activeSelf());  // past 0.1 s the badge is off
    EXPECT_NEAR(object->getComponent<ui::Image>()->color.a, 0.25f, 0.1f);
    // The track is played over many frames, but its missing child is reported once.
    EXPECT_EQ(log.countContaining("no child 'Missing'"), 1);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "has no Nobody script"));
    // Asking for a layer that does not exist gives an empty name.
    EXPECT_EQ(animator->currentState(7), "");
}

}  // namespace
