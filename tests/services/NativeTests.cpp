/*
 * Drives the Native script through an ad's life: the request once the script starts, the answer
 * from another thread, placement in the widgets on a later frame, and destruction before the
 * answer. The fake network holds every callback until a test answers, so the test decides between
 * which frame steps an ad lands. Tests call build() themselves, after settling the unit identifier
 * and the network the script will find, and step a frame before answering. One test provides the
 * simulated network instead, to compare a filled answer with no fill.
 */
#include "tests/support/EngineFixture.h"

#include "platform/sdk/AdWorker.h"
#include "platform/sdk/NativeAdNetwork.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"
#include "platform/ui/Sprite.h"
#include "services/Native.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::NativeAd;
using Slot = NativeAd::Slot;

// Records each load and answers only when told, from a thread of its own, as a network does.
class FakeNetwork : public sdk::NativeAdNetwork {
public:
    // Keeps the callback instead of calling it, so the script stays waiting for as long as the
    // test likes.
    void load(const std::string& unitId, const sdk::AdRequest&, Callback onLoaded) override {
        std::lock_guard lock(mutex_);
        units.push_back(unitId);
        pending_.push_back(std::move(onLoaded));
    }
    // The callbacks are copied, not drained, so a second answer reaches the same handler again
    // although only one load was made. The join means the handlers have returned before this does,
    // and tests can check the outcome without waiting.
    void answer(const std::shared_ptr<NativeAd>& ad) {
        std::vector<Callback> callbacks;
        {
            // The lock covers the copy alone. A callback that asked for another load while it was
            // held would block on the mutex, which is not recursive.
            std::lock_guard lock(mutex_);
            callbacks = pending_;
        }
        std::thread([&] {
            for (auto& c : callbacks) c(ad);
        }).join();
    }
    std::vector<std::string> units;

private:
    std::mutex mutex_;
    std::vector<Callback> pending_;
};

// Every field is built from the name, so two ads differ in all their texts: "Ferry" gives "Ferry
// headline", "Ferry action" and so on.
std::shared_ptr<NativeAd> adNamed(const std::string& name) {
    NativeAd::Content c;
    c.icon = ui::Sprite::solid(name + " icon", 8, 8, {1, 0, 0, 1});
    c.adChoicesLogo = ui::Sprite::solid(name + " logo", 4, 4, {0, 0, 1, 1});
    c.headline = name + " headline";
    c.callToAction = name + " action";
    c.advertiser = name + " advertiser";
    return std::make_shared<NativeAd>(std::move(c));
}

// A holder with the Native script over a panel of the five widgets, as the menu builds it.
class NativeTest : public testing_support::EngineFixture {
protected:
    FakeNetwork network;
    Native* native = nullptr;
    core::GameObject* panel = nullptr;
    ui::Image* icon = nullptr;
    ui::Image* logo = nullptr;
    ui::Text* headline = nullptr;
    ui::Text* action = nullptr;
    ui::Text* advertiser = nullptr;

    void SetUp() override {
        // The identifier is static and outlives the fixture, hence the reset in TearDown.
        Native::idNative = "unit/native";
        engine.provide<sdk::NativeAdNetwork>(network);
    }
    void TearDown() override {
        // The scenes go first, so the script is torn down while its network is still provided.
        engine.scenes().unloadAll();
        engine.withdraw<sdk::NativeAdNetwork>(network);
        Native::idNative.reset();
    }
    void build() {
        core::GameObject& holder = make("NativeAd");
        // Created once shown, as a scene load would: after its references are set.
        holder.setActive(false);
        // The panel is a child of the script's object, not that object itself, so hiding it leaves
        // the script active and still stepped each frame.
        panel = &make("Card", &holder);
        icon = &make("Icon", panel).addComponent<ui::Image>();
        logo = &make("AdChoices", panel).addComponent<ui::Image>();
        headline = &make("Headline", panel).addComponent<ui::Text>();
        action = &make("CallToAction", panel).addComponent<ui::Text>();
        advertiser = &make("Advertiser", panel).addComponent<ui::Text>();
        native = &holder.addComponent<Native>();
        native->adNativePanel = *panel;
        native->adIcon = *icon;
        native->adChoices = *logo;
        native->adHeadline = *headline;
        native->adCallToAction = *action;
        native->adAdvertiser = *advertiser;
        holder.setActive(true);
    }
    // True only if all five widgets match, so one left over from an earlier ad is enough to fail.
    bool filledWith(const NativeAd& ad) const {
        return icon->sprite == ad.getIconTexture() && logo->sprite == ad.getAdChoicesLogoTexture() &&
               headline->text == ad.getHeadlineText() && action->text == ad.getCallToActionText() &&
               advertiser->text == ad.getAdvertiserText();
    }
    // Counts the lines above or below Info since the log was last cleared, and fails the test on
    // each with its text, so the report shows what was logged and not just how many.
    int loudLines() const {
        int n = 0;
        for (const auto& line : log.lines())
            if (line.level != core::LogLevel::Info) {
                ADD_FAILURE() << line.tag << ": " << line.message;
                ++n;
            }
        return n;
    }
};

TEST_F(NativeTest, WithoutAUnitIdentifierNothingIsAskedAndThePanelStaysHidden) {
    Native::idNative.reset();
    build();
    EXPECT_FALSE(panel->activeSelf());
    stepFrames(3);
    EXPECT_TRUE(network.units.empty());
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(native->loader(), nullptr);
}

TEST_F(NativeTest, AnArrivedAdIsPlacedRegisteredAndShownOnTheNextFrameExactlyOnce) {
    build();
    stepFrames(1);
    // Comparing the whole list also catches a second request, not just a wrong identifier.
    ASSERT_EQ(network.units, std::vector<std::string>{"unit/native"});
    ASSERT_TRUE(native->loader() && native->loader()->loadsNativeAds());
    EXPECT_FALSE(panel->activeSelf());

    auto ad = adNamed("Ferry");
    network.answer(ad);
    // The handler only stores the ad: no widget changes until the frame step.
    EXPECT_TRUE(native->nativeLoaded.load());
    EXPECT_EQ(native->storedAd(), ad);
    EXPECT_TRUE(headline->text.empty());
    EXPECT_FALSE(panel->activeSelf());

    stepFrames(1);
    // The flag is down again after one step. The altered headline surviving three more frames
    // below shows that the ad is not placed a second time.
    EXPECT_FALSE(native->nativeLoaded.load());
    EXPECT_TRUE(filledWith(*ad));
    EXPECT_EQ(ad->registered(Slot::Icon), &icon->gameObject());
    EXPECT_EQ(ad->registered(Slot::AdChoicesLogo), &logo->gameObject());
    EXPECT_EQ(ad->registered(Slot::Headline), &headline->gameObject());
    EXPECT_EQ(ad->registered(Slot::CallToAction), &action->gameObject());
    EXPECT_EQ(ad->registered(Slot::Advertiser), &advertiser->gameObject());
    EXPECT_EQ(ad->impressions(), 1);
    EXPECT_TRUE(panel->activeSelf());

    // Later frames leave the panel alone.
    headline->text = "changed";
    stepFrames(3);
    EXPECT_EQ(headline->text, "changed");
    EXPECT_EQ(network.units.size(), 1u);
    EXPECT_EQ(loudLines(), 0);
}

// Both answers land between two frame steps, so the second replaces the stored ad before it is
// placed. The first is never shown and so counts no impression.
TEST_F(NativeTest, ASecondAdBeforeTheFrameStepIsTheOnePlaced) {
    build();
    stepFrames(1);
    auto first = adNamed("First");
    auto second = adNamed("Second");
    network.answer(first);
    network.answer(second);
    stepFrames(1);
    EXPECT_TRUE(filledWith(*second));
    EXPECT_EQ(first->impressions(), 0);
    EXPECT_EQ(second->impressions(), 1);
}

TEST_F(NativeTest, NoAnswerOrNoFillLeavesThePanelHiddenAndTheLogQuiet) {
    struct Case {
        const char* what;
        bool simulated;
        bool fill;
    };
    // The fill value doubles as the expected panel state, so the fake network that never answers
    // is listed with false as well.
    const Case cases[] = {{"never answers", false, false}, {"no fill", true, false}, {"filled", true, true}};
    for (const Case& c : cases) {
        log.clear();
        engine.scenes().unloadAll();
        sdk::NativeAdSimulation settings;
        settings.fill = c.fill;
        settings.loadDelaySeconds = 0;
        sdk::SimulatedNativeAdNetwork simulated(settings);
        // When the case is not simulated, the fixture's fake network stays in place and simply
        // gets no answer call.
        if (c.simulated) engine.provide<sdk::NativeAdNetwork>(simulated);
        build();
        stepFrames(1);
        // The simulated answer comes by way of the ad worker, so it is flushed before the frames
        // that would place the ad.
        sdk::AdWorker::flushAll();
        stepFrames(2);
        // The filled case proves the two others would have shown an ad that came.
        EXPECT_EQ(panel->activeSelf(), c.fill) << c.what;
        EXPECT_EQ(loudLines(), 0) << c.what;
        // The simulated network lives for one pass of the loop. The script using it goes first,
        // then the fixture's network is put back before the local one is destroyed.
        engine.scenes().unloadAll();
        engine.provide<sdk::NativeAdNetwork>(network);
    }
}

TEST_F(NativeTest, AScriptDestroyedBeforeTheAnswerHearsNothing) {
    build();
    stepFrames(1);
    // A weak pointer, so that the test does not keep the loader alive itself; expiry then proves
    // that nothing else does.
    std::weak_ptr<sdk::AdLoader> loader = native->loader();
    engine.destroy(native->gameObject());
    stepFrames(1);
    EXPECT_TRUE(loader.expired());
    // The fake network still holds the callback from the destroyed script's load and calls it
    // here, so that callback has to cope with its loader being gone.
    network.answer(adNamed("Late"));
    stepFrames(1);
    EXPECT_EQ(loudLines(), 0);
}

}  // namespace
