/*
 * Follows a native ad from AdLoader through a network to a tap that opens its link. One group
 * loads from SimulatedNativeAdNetwork, one from HeldNetwork, whose answers the test releases
 * itself, and one registers five canvas objects with an ad and taps them. The simulated network
 * answers on another thread, so those tests call AdWorker::flushAll before reading the events and
 * take the mutex before reading the ads or senders. They also keep the loader in a local until the
 * answer, because a pending load does not hold it. The last test parses the simulation's settings.
 */
#include "tests/game/RecordingBrowser.h"
#include "tests/sdk/AdEventLog.h"
#include "tests/ui/UiTest.h"

#include "platform/core/LogCapture.h"
#include "platform/sdk/AdLoader.h"
#include "platform/sdk/AdWorker.h"
#include "platform/sdk/NativeAd.h"
#include "platform/sdk/NativeAdClick.h"
#include "platform/core/Engine.h"
#include "platform/sdk/NativeAdNetwork.h"
#include "platform/sdk/NativeAdSimulation.h"
#include "platform/sdk/SimulatedNativeAdNetwork.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

using sdk::AdLoader;
using sdk::AdWorker;
using sdk::NativeAd;
using sdk::NativeAdEventArgs;
using sdk::NativeAdSimulation;
using sdk::SimulatedNativeAdNetwork;
using Slot = NativeAd::Slot;

// A simulation with no load delay and known texts, which the tests below compare with the ad they
// receive. Passing false makes the network answer a load with no ad.
NativeAdSimulation quick(bool fill = true) {
    NativeAdSimulation s;
    s.fill = fill;
    s.loadDelaySeconds = 0;
    s.headline = "Harbour Lights";
    s.callToAction = "Get";
    s.advertiser = "Tiny Boats";
    s.clickUrl = "https://example.com/harbour";
    return s;
}

sdk::AdRequest request() { return sdk::AdRequest::Builder().build(); }

// Alpha of the pixel at (x, y).
int alphaAt(const ui::Sprite& s, int x, int y) {
    // Pixels are four bytes each, row after row, with alpha last. In a 128 wide image (20, 110) is
    // pixel 110 * 128 + 20 = 14100, so its alpha is byte 14100 * 4 + 3 = 56403. at() throws if the
    // point lies outside the pixel data.
    return s.pixels().at((static_cast<std::size_t>(y) * s.width() + x) * 4 + 3);
}
glm::ivec3 rgbAt(const ui::Sprite& s, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * s.width() + x) * 4;
    return {s.pixels().at(i), s.pixels().at(i + 1), s.pixels().at(i + 2)};
}

// The simulated network as the current one, and what its loaders heard.
class NativeAdNetworkTest : public ::testing::Test {
protected:
    core::LogCapture log;
    std::unique_ptr<SimulatedNativeAdNetwork> network;
    sdk_test::AdEventLog events;
    // Guards ads and senders, which the handler fills on the network's thread and the test reads
    // on its own.
    std::mutex mutex;
    std::vector<std::shared_ptr<NativeAd>> ads;
    // Kept for comparing addresses; nothing here keeps the loaders alive, so don't follow these
    // pointers.
    std::vector<const AdLoader*> senders;

    // Replaces the current network, so its count of load requests starts again from zero.
    void use(const NativeAdSimulation& s) { network = std::make_unique<SimulatedNativeAdNetwork>(s); }
    void SetUp() override { use(quick()); }
    // Members are destroyed in reverse order, which would take the mutex and the lists before the
    // network. Dropping the network here lets it go while what the handlers write to still exists.
    void TearDown() override { network.reset(); }
    // Adds a handler that records the headline, the ad and the sender, then returns the same
    // loader so that the call can wrap a Builder chain. Storing the shared pointer keeps the ad
    // alive after the callback returns, for the checks that follow.
    std::shared_ptr<AdLoader> listening(std::shared_ptr<AdLoader> loader) {
        loader->onNativeAdLoaded([this](AdLoader& sender, const NativeAdEventArgs& args) {
            events.add("loaded " + args.nativeAd->getHeadlineText());
            std::lock_guard lock(mutex);
            ads.push_back(args.nativeAd);
            senders.push_back(&sender);
        });
        return loader;
    }
};

TEST_F(NativeAdNetworkTest, ALoaderBuiltWithoutForNativeAdLoadsNothingAndSaysSo) {
    // Built without forNativeAd, so loadAd stops at the loader: the network counts no request and
    // a warning names the call that was left out.
    auto plain = listening(AdLoader::Builder(*network, "unit/native").build());
    EXPECT_FALSE(plain->loadsNativeAds());
    plain->loadAd(request());
    AdWorker::flushAll();
    EXPECT_EQ(network->loadRequests(), 0);
    EXPECT_TRUE(events.take().empty());
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "forNativeAd"));

    auto native = listening(AdLoader::Builder(*network, "unit/native").forNativeAd().build());
    native->loadAd(request());
    AdWorker::flushAll();
    EXPECT_EQ(network->loadRequests(), 1);
    EXPECT_EQ(events.take(), std::vector<std::string>{"loaded Harbour Lights"});
}

TEST_F(NativeAdNetworkTest, AFilledLoadRaisesTheEventOnTheNetworksThreadWithTheConfiguredAd) {
    auto loader = listening(AdLoader::Builder(*network, "unit/native").forNativeAd().build());
    loader->loadAd(request());
    AdWorker::flushAll();
    ASSERT_EQ(events.take(), std::vector<std::string>{"loaded Harbour Lights"});
    // None of the recorded events may carry the test's own thread id, so a network that answered
    // inside loadAd would fail here.
    EXPECT_TRUE(events.noneOn(std::this_thread::get_id()));

    std::lock_guard lock(mutex);
    ASSERT_EQ(ads.size(), 1u);
    // The sender handed to the handler is the very loader the test holds, not a copy.
    EXPECT_EQ(senders.at(0), loader.get());
    const NativeAd& ad = *ads.at(0);
    EXPECT_EQ(ad.getHeadlineText(), "Harbour Lights");
    EXPECT_EQ(ad.getCallToActionText(), "Get");
    EXPECT_EQ(ad.getAdvertiserText(), "Tiny Boats");
    EXPECT_EQ(ad.clickUrl(), "https://example.com/harbour");
    // Loading and reading an ad does not count as showing it; the impression comes with the first
    // registered object.
    EXPECT_EQ(ad.impressions(), 0);

    // The icon: an opaque, coloured rounded square with clear corners; the logo: a blue mark on
    // a clear ground.
    const auto icon = ad.getIconTexture();
    const auto logo = ad.getAdChoicesLogoTexture();
    ASSERT_TRUE(icon && icon->readable());
    ASSERT_TRUE(logo && logo->readable());
    EXPECT_EQ(icon->width(), 128);
    EXPECT_EQ(icon->height(), 128);
    EXPECT_EQ(logo->width(), 32);
    EXPECT_EQ(logo->height(), 32);
    // Two opposite corners must be clear, while points well inside the top and bottom edges must
    // be opaque; together they show the rounded outline without depending on its exact radius.
    EXPECT_EQ(alphaAt(*icon, 0, 0), 0);
    EXPECT_EQ(alphaAt(*icon, 127, 127), 0);
    EXPECT_EQ(alphaAt(*icon, 64, 20), 255);
    EXPECT_EQ(alphaAt(*icon, 20, 110), 255);
    // The emblem is lighter than the ground around it.
    EXPECT_GT(rgbAt(*icon, 64, 58).g, rgbAt(*icon, 10, 58).g + 40);
    EXPECT_EQ(alphaAt(*logo, 31, 0), 0);
    const glm::ivec3 blue = rgbAt(*logo, 16, 20);
    EXPECT_EQ(alphaAt(*logo, 16, 20), 255);
    EXPECT_GT(blue.b, 200);
    EXPECT_LT(blue.r, 40);
    // Painted the same every time.
    EXPECT_EQ(SimulatedNativeAdNetwork::paintIcon()->pixels(), icon->pixels());
    EXPECT_EQ(SimulatedNativeAdNetwork::paintAdChoicesLogo()->pixels(), logo->pixels());
}

TEST_F(NativeAdNetworkTest, NoFillOrAnEmptyUnitAnswersNothingAtAllAndWarnsOfNothing) {
    struct Case {
        bool fill;
        const char* unit;
        const char* line;
    };
    // The first row has a unit but no fill, the second a fill but an empty unit. Both end without
    // an event, and the text in line tells the two apart in the log.
    const Case cases[] = {{false, "unit/native", "no fill"}, {true, "", "no ad unit identifier"}};
    for (const Case& c : cases) {
        use(quick(c.fill));
        log.clear();
        auto loader = listening(AdLoader::Builder(*network, c.unit).forNativeAd().build());
        loader->loadAd(request());
        AdWorker::flushAll();
        EXPECT_TRUE(events.take().empty()) << c.line;
        // The request is counted even when no ad comes of it. The count is 1 in both rows because
        // use() made a new network for the row.
        EXPECT_EQ(network->loadRequests(), 1) << c.line;
        EXPECT_TRUE(log.contains(core::LogLevel::Info, c.line)) << c.line;
        // Getting no ad is an ordinary outcome, so it is logged as information and must not raise
        // a warning or an error.
        EXPECT_EQ(log.count(core::LogLevel::Warning) + log.count(core::LogLevel::Error), 0) << c.line;
    }
}

TEST_F(NativeAdNetworkTest, EveryLoadOfALoaderIsAnsweredWithAnAdOfItsOwn) {
    auto loader = listening(AdLoader::Builder(*network, "unit/native").forNativeAd().build());
    // Three loads are started before any is waited for, so a later load must neither replace nor
    // merge with one still pending.
    for (int i = 0; i < 3; ++i) loader->loadAd(request());
    AdWorker::flushAll();
    EXPECT_EQ(events.take().size(), 3u);
    std::lock_guard lock(mutex);
    ASSERT_EQ(ads.size(), 3u);
    EXPECT_NE(ads.at(0), ads.at(1));
    // The icons are compared by pointer: equal pictures are fine, but each ad must own its
    // texture.
    EXPECT_NE(ads.at(0)->getIconTexture(), ads.at(1)->getIconTexture());
}

// Keeps each load's callback until the test answers it from a thread of its own.
class HeldNetwork : public sdk::NativeAdNetwork {
public:
    std::vector<Callback> pending;
    // Leaves the callback unanswered, which gives the test time to destroy the loader while a load
    // is pending.
    void load(const std::string&, const sdk::AdRequest&, Callback onLoaded) override {
        pending.push_back(std::move(onLoaded));
    }
    // Calls the callbacks on a temporary thread and joins it before returning, so the test can
    // read what they changed without a lock. The list is not emptied, so a second call would
    // answer the same loads again.
    void answerAll(const std::shared_ptr<NativeAd>& ad) {
        std::thread([&] {
            for (auto& c : pending) c(ad);
        }).join();
    }
};

TEST(AdLoaderTest, ALoaderDestroyedBeforeTheAnswerHearsNothingAndIsNotKeptAlive) {
    HeldNetwork network;
    int heard = 0;
    auto loader = AdLoader::Builder(network, "unit/native").forNativeAd().build();
    loader->onNativeAdLoaded([&](AdLoader&, const NativeAdEventArgs&) { ++heard; });
    loader->loadAd(request());
    ASSERT_EQ(network.pending.size(), 1u);
    // The weak pointer watches the loader without owning it. After the reset the one possible
    // owner left is the callback waiting in the network.
    std::weak_ptr<AdLoader> gone = loader;
    loader.reset();
    // The network's pending answer does not hold the loader.
    EXPECT_TRUE(gone.expired());
    // The callback is still called after the loader is gone, so it has to notice that itself and
    // leave the handler alone.
    network.answerAll(std::make_shared<NativeAd>(NativeAd::Content{}));
    EXPECT_EQ(heard, 0);
}

// Looks at how NativeAdNetwork::of chooses: the network provided to that engine if there is one,
// otherwise a simulated one that stays the same between calls.
TEST(AdLoaderTest, EachEngineLoadsFromTheNetworkProvidedToItOrElseItsOwnSimulatedOne) {
    core::Engine provided;
    core::Engine bare;
    HeldNetwork network;
    provided.provide<sdk::NativeAdNetwork>(network);
    EXPECT_EQ(&sdk::NativeAdNetwork::of(provided), &network);
    sdk::NativeAdNetwork& fallback = sdk::NativeAdNetwork::of(bare);
    EXPECT_NE(dynamic_cast<SimulatedNativeAdNetwork*>(&fallback), nullptr);
    EXPECT_EQ(&sdk::NativeAdNetwork::of(bare), &fallback) << "one default per engine";
    // The loader is a temporary and is gone at the end of the statement, but its request has
    // already reached the network and stays pending there.
    AdLoader::Builder(sdk::NativeAdNetwork::of(provided), "unit/native").forNativeAd().build()->loadAd(request());
    EXPECT_EQ(network.pending.size(), 1u);
    // The network is declared after the engines and so is destroyed before them; withdrawing it
    // first keeps the engine from referring to a network that no longer exists.
    provided.withdraw<sdk::NativeAdNetwork>(network);
    EXPECT_NE(&sdk::NativeAdNetwork::of(provided), &network);
}

// A native ad laid out on a canvas: an image icon and logo, three labels, and one part that is
// a button of the game's own.
class NativeAdTapTest : public testing_support::UiTest {
protected:
    RecordingBrowser browser;
    std::shared_ptr<NativeAd> ad;
    // In the order of the names in SetUp and of the calls in registerAll: icon, logo, headline,
    // call to action, advertiser. The tests rely on these positions, for example parts[2] for the
    // headline.
    core::GameObject* parts[NativeAd::kSlots] = {};

    void SetUp() override {
        UiTest::SetUp();
        engine.provide<sdk::Browser>(browser);
        NativeAd::Content content;
        content.icon = SimulatedNativeAdNetwork::paintIcon();
        content.adChoicesLogo = SimulatedNativeAdNetwork::paintAdChoicesLogo();
        content.headline = "Harbour Lights";
        content.clickUrl = "https://example.com/harbour";
        ad = std::make_shared<NativeAd>(std::move(content));

        core::GameObject& c = canvas("Canvas");
        const char* names[] = {"Icon", "AdChoices", "Headline", "CallToAction", "Advertiser"};
        for (std::size_t i = 0; i < NativeAd::kSlots; ++i) {
            core::GameObject& o = make(names[i], &c);
            // Centres run from -600 to 600 in steps of 300. With a width of 200 that leaves a gap
            // of 100 between neighbours, so a tap can also land between two parts.
            o.addComponent<ui::RectTransform>().place({0.5f, 0.5f}, {-600.0f + 300.0f * static_cast<float>(i), 0.0f},
                                                      {200, 100});
            // The first two parts are pictures and the rest are texts, matching the kinds of
            // objects registerAll hands to the ad.
            if (i < 2) o.addComponent<ui::Image>();
            else o.addComponent<ui::Text>().text = names[i];
            parts[i] = &o;
        }
    }
    void TearDown() override {
        // The browser belongs to this fixture, so it is withdrawn before the base class tears down
        // the engine's side.
        engine.withdraw<sdk::Browser>(browser);
        UiTest::TearDown();
    }
    // Runs the layout first, because a rectangle read before it could be out of date and the tap
    // would miss the part.
    glm::vec2 centreOf(core::GameObject& o) {
        ui.layoutNow();
        return ui.rectOf(o)->center();
    }
    // Uses &= rather than &&, so a refusal does not stop the later parts from being registered;
    // the result is true only if all five were accepted.
    bool registerAll() {
        bool ok = true;
        ok &= ad->registerIconImageGameObject(*parts[0]);
        ok &= ad->registerAdChoicesLogoGameObject(*parts[1]);
        ok &= ad->registerHeadlineTextGameObject(*parts[2]);
        ok &= ad->registerCallToActionGameObject(*parts[3]);
        ok &= ad->registerAdvertiserTextGameObject(*parts[4]);
        return ok;
    }
};

TEST_F(NativeAdTapTest, RegisteringCountsOneImpressionAndMakesEveryPartATapOnTheAd) {
    // Before registering, a tap on a label reaches nothing.
    tap(centreOf(*parts[2]));
    EXPECT_EQ(ad->clicks(), 0);

    ASSERT_TRUE(ad->registerIconImageGameObject(*parts[0]));
    EXPECT_EQ(ad->impressions(), 1);
    // This registers the icon a second time and four parts for the first time, and the impression
    // count stays at 1: it belongs to the ad, not to its parts.
    ASSERT_TRUE(registerAll());
    EXPECT_EQ(ad->impressions(), 1);
    const Slot slots[] = {Slot::Icon, Slot::AdChoicesLogo, Slot::Headline, Slot::CallToAction, Slot::Advertiser};
    for (std::size_t i = 0; i < NativeAd::kSlots; ++i) EXPECT_EQ(ad->registered(slots[i]), parts[i]) << i;

    for (std::size_t i = 0; i < NativeAd::kSlots; ++i) {
        log.clear();
        tap(centreOf(*parts[i]));
        // Clicks add up over the loop: after the third part (i = 2) the count must be 3. A part
        // that passed its tap on twice would show up here.
        EXPECT_EQ(ad->clicks(), static_cast<int>(i) + 1) << parts[i]->name();
        EXPECT_EQ(log.countContaining("tapped"), 1) << parts[i]->name();
        EXPECT_TRUE(log.contains(core::LogLevel::Info, "opening https://example.com/harbour"));
    }
    EXPECT_EQ(browser.links, std::vector<std::string>(5, "https://example.com/harbour"));
    // Between the parts, nothing.
    tap(centreOf(*parts[0]) + glm::vec2(130.0f, 0.0f));
    EXPECT_EQ(ad->clicks(), 5);
}

TEST_F(NativeAdTapTest, AGoneObjectIsRefusedAndAGoneAdTakesNoTaps) {
    engine.destroy(*parts[2]);
    // The refusal must come straight after destroy, before another frame has run, and a refused
    // object neither fills its slot nor counts as an impression.
    EXPECT_FALSE(ad->registerHeadlineTextGameObject(*parts[2]));
    EXPECT_EQ(ad->impressions(), 0);
    EXPECT_EQ(ad->registered(Slot::Headline), nullptr);
    stepFrames(1);

    ASSERT_TRUE(ad->registerCallToActionGameObject(*parts[3]));
    // The widget holds the ad weakly: letting the ad go frees it, and a tap then does nothing.
    std::weak_ptr<NativeAd> weak = ad;
    // The fixture holds the one owning pointer, so the registered object on the canvas outlives
    // the ad and has to cope with a tap that has no ad behind it.
    ad.reset();
    EXPECT_TRUE(weak.expired());
    tap(centreOf(*parts[3]));
    EXPECT_TRUE(browser.links.empty());
}

TEST_F(NativeAdTapTest, AButtonOfTheGamesOwnKeepsItsListenersAndAlsoTapsTheAd) {
    // Added before registering, so the ad finds a button already there and has to join it instead
    // of bringing its own click handling.
    ui::Button& own = parts[3]->addComponent<ui::Button>();
    own.onClick.addListener([this] { clicks.push_back("own"); });
    // Registering again (a refreshed panel) still counts one click per tap.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(ad->registerCallToActionGameObject(*parts[3]));
        ASSERT_TRUE(ad->registerHeadlineTextGameObject(*parts[2]));
    }
    // The object with a button gets no NativeAdClick; a tap reaches the ad through the button
    // itself, next to the game's listener.
    EXPECT_EQ(parts[3]->getComponent<sdk::NativeAdClick>(), nullptr);
    tap(centreOf(*parts[3]));
    tap(centreOf(*parts[2]));
    EXPECT_EQ(takeClicks(), std::vector<std::string>{"own"});
    // One click from the button and one from the headline. Had the second round of registering
    // added another listener, the count would be higher.
    EXPECT_EQ(ad->clicks(), 2);
}

TEST(NativeAdSimulationTest, ReadsTheNativeAdBlockAndKeepsDefaultsForWhatIsWrong) {
    core::LogCapture log;
    // Two fields have the wrong kind, a text for fill and a number for callToAction. Both keep
    // their defaults with a warning, and the fields around them are still read.
    const NativeAdSimulation s = NativeAdSimulation::parse(
        R"({"nativeAd": {"fill": "yes", "loadDelaySeconds": 0.5, "headline": "H", "callToAction": 4,
             "advertiser": "A", "clickUrl": "https://example.com/x"}})",
        "services.json");
    EXPECT_TRUE(s.fill);
    EXPECT_DOUBLE_EQ(s.loadDelaySeconds, 0.5);
    EXPECT_EQ(s.headline, "H");
    EXPECT_EQ(s.callToAction, NativeAdSimulation().callToAction);
    EXPECT_EQ(s.advertiser, "A");
    EXPECT_EQ(s.clickUrl, "https://example.com/x");
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "nativeAd.fill"));
    EXPECT_TRUE(log.contains(core::LogLevel::Warning, "nativeAd.callToAction"));

    const NativeAdSimulation& shipped = NativeAdSimulation::shipped();
    EXPECT_TRUE(shipped.fill);
    EXPECT_FALSE(shipped.headline.empty());
    EXPECT_EQ(shipped.clickUrl.rfind("https://", 0), 0u);
}

}  // namespace
