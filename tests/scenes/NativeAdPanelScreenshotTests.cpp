/*
 * Builds the native ad card, fills it through a simulated ad network and reads back pixels and
 * screen rectangles, once over a plain backdrop and once inside the real menu at two window
 * shapes. The fixture offers the network and a recording browser to the engine for the length of a
 * test. A load is answered through sdk::AdWorker, so a test has to flush the worker and then step
 * a frame before the card can be looked at. The first test puts a gate in front of the network to
 * see the panel while its request is still waiting.
 */
#include "tests/support/ArtifactDir.h"
#include "tests/game/RecordingBrowser.h"
#include "tests/render/GlFixture.h"

#include "game/SharedStateSnapshot.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/NativeAdNetwork.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"
#include "platform/storage/PrefsStore.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "scenes/MenuScene.h"
#include "scenes/NativeAdPanel.h"
#include "services/Native.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using testing_support::artifactDir;

// The comparisons are strict, so rectangles that merely share an edge do not overlap: with a from
// x 0 to 10 and b starting at 10, b.x < a.x + a.w is 10 < 10, which is false.
bool overlap(const ui::Rect& a, const ui::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// Holds each load until the test lets it through to the simulated network.
class GatedNetwork : public sdk::NativeAdNetwork {
public:
    // Keeps a reference, so the inner network must outlive the gate.
    explicit GatedNetwork(sdk::NativeAdNetwork& inner) : inner_(inner) {}
    void load(const std::string& unitId, const sdk::AdRequest& request, Callback onLoaded) override {
        held_.push_back({unitId, request, std::move(onLoaded)});
    }
    // Forwards the held loads in the order they came, then clears the list so a second call does
    // not send them again. The flush comes last so that it covers the loads just passed on.
    void open() {
        for (Held& h : held_) inner_.load(h.unitId, h.request, std::move(h.callback));
        held_.clear();
        sdk::AdWorker::flushAll();
    }

private:
    struct Held {
        std::string unitId;
        sdk::AdRequest request;
        Callback callback;
    };
    sdk::NativeAdNetwork& inner_;
    std::vector<Held> held_;
};

// The card filled by the simulated network with the shipped texts, drawn offscreen.
class NativeAdPanelShot : public GlFixture {
protected:
    RecordingBrowser browser;
    std::unique_ptr<sdk::SimulatedNativeAdNetwork> network;
    // The menu test alone provides this store, while TearDown withdraws it for both tests.
    std::unique_ptr<storage::PrefsStore> prefs = storage::PrefsStore::openInMemory();

    // Each test leaves the shared state it found.
    SharedStateSnapshot shared;

    void SetUp() override {
        sdk::NativeAdSimulation settings = sdk::NativeAdSimulation::shipped();
        // With no delay an answer does not depend on engine time, and arrive() gets by with a
        // flush and two frames.
        settings.loadDelaySeconds = 0;
        network = std::make_unique<sdk::SimulatedNativeAdNetwork>(settings);
        engine.provide<sdk::NativeAdNetwork>(*network);
        engine.provide<sdk::Browser>(browser);
        Native::idNative = "unit/native";
    }
    // Scenes are unloaded while the services are still provided, and the network is destroyed
    // after its withdrawal, so the engine is not left with a dangling reference.
    void TearDown() override {
        GlFixture::TearDown();
        engine.scenes().unloadAll();
        Native::idNative.reset();
        engine.withdraw<sdk::Browser>(browser);
        engine.withdraw<sdk::NativeAdNetwork>(*network);
        network.reset();
        engine.withdraw<storage::PrefsStore>(*prefs);
    }
    // A missing path fails the test but yields an empty rectangle, so the checks after it still
    // run and report.
    ui::Rect rect(core::GameObject& holder, const char* path) {
        core::GameObject* o = holder.findChild(path);
        EXPECT_NE(o, nullptr) << path;
        return o ? o->getComponent<ui::RectTransform>()->screenRect() : ui::Rect{};
    }
    // Start (the request), the network's answer, then the frame that places it.
    void arrive() {
        stepFrames(1);
        sdk::AdWorker::flushAll();
        stepFrames(1);
    }
    // A failed assertion here ends just this helper; the calling test carries on with its other
    // checks.
    void save(const char* file) {
        std::string error;
        std::filesystem::create_directories(artifactDir());
        ASSERT_TRUE(render::Screenshot::save(artifactDir() / file, size, &error)) << error;
    }
};

TEST_F(NativeAdPanelShot, TheFilledCardShowsIconTextsCallToActionAndLogo) {
    ASSERT_NO_FATAL_FAILURE(openWindow(1280, 720));
    core::GameObject& canvasObject = make("Canvas");
    canvasObject.addComponent<ui::RectTransform>().stretch();
    // Against a 1280x720 window this reference gives a scale of 2/3, which the card's width check
    // below counts on.
    canvasObject.addComponent<ui::Canvas>().referenceResolution = {1920, 1080};
    core::GameObject& back = make("Back", &canvasObject);
    back.addComponent<ui::RectTransform>().stretch();
    const glm::vec3 dusk{0.42f, 0.3f, 0.6f};
    back.addComponent<ui::Image>().color = glm::vec4(dusk, 1.0f);
    core::GameObject& holder = NativeAdPanel::build(engine, canvasObject);

    // Hidden until the ad has come.
    GatedNetwork gate(*network);
    // Provided before the first frame, because stepping frames is what sends the panel's request.
    engine.provide<sdk::NativeAdNetwork>(gate);
    stepFrames(2);
    ASSERT_NO_FATAL_FAILURE(draw());
    const ui::Rect area = *uiSystem->rectOf(holder);
    // The middle of the panel's area still shows the backdrop, so nothing of the card is drawn
    // while the load is held.
    EXPECT_LE(distance(at(area.center()), rgb(dusk)), 3);
    gate.open();
    stepFrames(1);
    ASSERT_NO_FATAL_FAILURE(draw());
    save("native-ad-panel.png");

    // In the bottom-left corner, whole, at its size.
    const ui::Rect card = rect(holder, "Card");
    EXPECT_LT(card.x, 60.0f);
    EXPECT_GT(card.y + card.h, 720.0f * 0.6f);
    // 420 reference units at 2/3 make 280 pixels, give or take one for rounding.
    EXPECT_NEAR(card.w, 420.0f * 2.0f / 3.0f, 1.0f);
    // The dark face between the texts, the warm icon, the green pill and the blue logo.
    const ui::Rect icon = rect(holder, "Card/Icon");
    const glm::ivec3 iconTop = at(glm::vec2(icon.center().x, icon.y + icon.h * 0.12f));
    EXPECT_GT(iconTop.r, 200) << iconTop;
    EXPECT_LT(iconTop.b, 120) << iconTop;
    const ui::Rect pill = rect(holder, "Card/CallToAction");
    // Sampled 8 pixels in from the left edge at mid height; the expected green is about 56, 194,
    // 112 out of 255.
    EXPECT_LE(distance(at(glm::vec2(pill.x + 8.0f, pill.center().y)), rgb(glm::vec3(0.22f, 0.76f, 0.44f))), 8);
    const ui::Rect logo = rect(holder, "Card/AdChoices");
    const glm::ivec3 mark = at(glm::vec2(logo.x + logo.w * 0.45f, logo.y + logo.h * 0.62f));
    EXPECT_GT(mark.b, 170) << mark;
    EXPECT_LT(mark.r, 90) << mark;
    const ui::Rect headline = rect(holder, "Card/Headline");
    EXPECT_GT(headline.x, icon.x + icon.w);
    EXPECT_LE(headline.x + headline.w, logo.x);
    EXPECT_LE(pill.x + pill.w, card.x + card.w);

    // The texts are the shipped ones, and a tap on the pill opens the ad's link.
    const sdk::NativeAdSimulation& shipped = sdk::NativeAdSimulation::shipped();
    EXPECT_EQ(holder.findChild("Card/Headline")->getComponent<ui::Text>()->text, shipped.headline);
    // The press goes to the label, a child of the pill, so this also covers a tap on the text
    // reaching the button.
    ASSERT_TRUE(uiSystem->press(*holder.findChild("Card/CallToAction/Label")));
    stepFrames(1);
    // Comparing the whole list also catches a link opened twice.
    EXPECT_EQ(browser.links, std::vector<std::string>{shipped.clickUrl});
    EXPECT_EQ(log.count(core::LogLevel::Warning) + log.count(core::LogLevel::Error), 0) << logText();
    // The gate is a local of this test and TearDown knows nothing of it, so it is withdrawn before
    // it goes out of scope.
    engine.withdraw<sdk::NativeAdNetwork>(gate);
}

struct Window {
    const char* file;
    int width;
    int height;
};
// GoogleTest finds this by argument-dependent lookup and prints the file name for a parameter
// instead of its raw bytes.
void PrintTo(const Window& w, std::ostream* os) { *os << w.file; }

class NativeAdInMenu : public NativeAdPanelShot, public ::testing::WithParamInterface<Window> {};

TEST_P(NativeAdInMenu, ClearsTheButtonsAndTheTutorialHint) {
    // Starts from default shared state; the fixture's snapshot puts back what was there before.
    SharedState{}.apply();
    engine.provide<storage::PrefsStore>(*prefs);
    prefs->setInt("privacy", 2);
    ASSERT_NO_FATAL_FAILURE(openWindow(GetParam().width, GetParam().height));
    engine.scenes().registerScene(1, "Menu", buildMenuScene);
    ASSERT_TRUE(engine.scenes().loadNow(1));
    stepFrames(1);
    core::GameObject& main = *engine.findByPath("**/MainPanel");
    core::GameObject& holder = NativeAdPanel::build(engine, main);
    arrive();
    ASSERT_NO_FATAL_FAILURE(draw());
    save(GetParam().file);

    const ui::Rect card = rect(holder, "Card");
    // A hidden card could still report a rectangle, so the layout checks mean something only if it
    // is on show.
    ASSERT_TRUE(holder.findChild("Card")->activeSelf());
    EXPECT_GE(card.x, 0.0f);
    EXPECT_GE(card.y, 0.0f);
    EXPECT_LE(card.x + card.w, static_cast<float>(size.x));
    for (const char* other :
         {"TutorialButton", "TutorialHint", "PlayButton", "RateButton", "CoinBadge", "Title/Logo"}) {
        core::GameObject* o = main.findChild(other);
        ASSERT_NE(o, nullptr) << other;
        EXPECT_FALSE(overlap(card, o->getComponent<ui::RectTransform>()->screenRect())) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, NativeAdInMenu,
                         ::testing::Values(Window{"menu-native-ad.png", 1280, 720},
                                           Window{"menu-native-ad-portrait.png", 720, 1280}),
                         [](const ::testing::TestParamInfo<Window>& tested) {
                             // 1280x720 becomes "landscape" and 720x1280 "portrait". Names must be
                             // unique within the suite, so another window of either shape would
                             // need a different scheme.
                             return std::string(tested.param.width > tested.param.height ? "landscape" : "portrait");
                         });

}  // namespace
