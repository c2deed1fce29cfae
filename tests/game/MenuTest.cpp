/*
 * Builds the menu scene in code and exercises GUIManager through its named operations, as a button
 * press would. SetUp provides the recording services, the link settings and two scene builders;
 * openMenu loads the menu and lets the script start; the query helpers then condense the state of
 * many objects into short strings that a test can compare at once. Those helpers read children by
 * index, so the order in which buildMenu creates them matters as much as their names.
 */
#include "tests/game/MenuTest.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Browser.h"
#include "platform/sdk/Share.h"
#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Text.h"

#include <stdexcept>

namespace {

core::GameObject& hidden(core::Engine& e, const std::string& name, core::GameObject* parent) {
    core::GameObject& o = e.createObject(name, parent);
    o.setActive(false);
    return o;
}

// The starting state is a parameter because the main buttons begin usable while the level buttons
// begin locked.
ui::Button& button(core::Engine& e, const std::string& name, core::GameObject* parent, bool interactable) {
    ui::Button& b = e.createObject(name, parent).addComponent<ui::Button>();
    b.interactable = interactable;
    return b;
}

void buildMenu(core::Engine& e) {
    GUIManager& gm = e.createObject("GUIManager").addComponent<GUIManager>();

    core::GameObject& canvasObject = e.createObject("MainCanvas");
    gm.MainCanvas = canvasObject.addComponent<ui::Canvas>();
    gm.maincam = e.createObject("maincam").addComponent<render::Camera>();

    core::GameObject& main = e.createObject("MainPanel", &canvasObject);
    // The nine buttons come before the hint, which makes a button's child index equal to its
    // number and puts the hint at index 9.
    for (int i = 0; i <= 8; ++i) button(e, "MainButton" + std::to_string(i), &main, true);
    hidden(e, "Hint", &main);
    gm.guiPanels = {main, hidden(e, "SecondPanel", &canvasObject)};

    const struct {
        const char* name;
        core::Ref<core::GameObject> GUIManager::*field;
    } containers[] = {
        {"SnowLevels", &GUIManager::level_snowbtn},
        {"JungleLevels", &GUIManager::level_junglebtn},
        {"DesertLevels", &GUIManager::level_desertbtn},
    };
    for (const auto& c : containers) {
        core::GameObject& holder = e.createObject(c.name, &canvasObject);
        for (int i = 1; i <= 10; ++i) {
            core::GameObject& entry = e.createObject(std::string(c.name) + "_" + std::to_string(i), &holder);
            // The button is the first child of its entry, where openLevels() looks. It starts
            // locked, so a '1' in that string means the script opened the level.
            button(e, "Button", &entry, false);
        }
        gm.*(c.field) = holder;
    }

    core::GameObject& garage = hidden(e, "vehicle", nullptr);
    gm.vehicle = garage;
    for (int i = 0; i < 3; ++i) {
        core::GameObject& car = e.createObject("Car" + std::to_string(i), &garage);
        // Car 0 has its own flag on although the garage above it is hidden. carShown() reads that
        // flag and so gives 0 from the start.
        car.setActive(i == 0);
        gm.Cars.emplace_back(car);
    }
    for (int k = 1; k <= 5; ++k) {
        // The buy control must be child 0 and the owned one child 1, because pairs() tells them
        // apart by index alone. Each pair starts as 'B'.
        core::GameObject& pair = e.createObject("Pair" + std::to_string(k), &garage);
        e.createObject("Buy", &pair);
        hidden(e, "Owned", &pair);
        gm.unlockbtn.emplace_back(pair);
    }

    gm.scoreText = e.createObject("scoreText", &canvasObject).addComponent<ui::Text>();
    gm.scoreText1 = e.createObject("scoreText1", &garage).addComponent<ui::Text>();
    gm.privacypolicy = e.createObject("privacypolicy", &canvasObject);

    core::GameObject& tutorial = hidden(e, "TutorialPanel", &canvasObject);
    auto& animator = tutorial.addComponent<ui::Animator>();
    ui::Animator::Clip intro;
    intro.name = "Intro";
    // The length comes from the fixture's constant, so a test can work out from the same value
    // when the tutorial ends.
    intro.length = MenuTest::kTutorialSeconds;
    animator.addClip(intro);
    gm.TutorialPanel = tutorial;
}

}  // namespace

void MenuTest::SetUp() {
    engine.provide<storage::PrefsStore>(*prefs);
    engine.provide<sdk::Analytics>(analytics);
    engine.provide<sdk::Browser>(browser);
    engine.provide<sdk::Share>(share);
    // The store link is spliced into the JSON from kStoreLink, so tests compare against the same
    // constant. The other links are keyed by number written as text, and 4 has no entry.
    settings = sdk::ServiceSettings::parse(
        std::string(R"({"storeLink": ")") + kStoreLink +
            R"(", "links": {"1": "https://l/1", "2": "https://l/2", "3": "https://l/3", "5": "https://l/5",
                            "6": "https://l/6", "7": "https://l/7", "8": "mailto:maker@example.com"}})",
        "test");
    engine.provide<sdk::ServiceSettings>(settings);
    engine.scenes().registerScene(kMenuScene, "Menu", [](core::Engine& e, core::Scene&) { buildMenu(e); });
    // One bare object is enough to show that the gameplay scene was loaded, without running any of
    // its scripts.
    engine.scenes().registerScene(kGameplayScene, "Gameplay",
                                  [](core::Engine& e, core::Scene&) { e.createObject("GameplayRoot"); });
}

void MenuTest::TearDown() {
    // Every script call ran to its end, and the fixture scene lacks nothing the script reads.
    EXPECT_EQ(log.count(core::LogLevel::Error), 0);
    // Taken back in the reverse order of SetUp, while these members of the fixture still exist.
    engine.withdraw<sdk::ServiceSettings>(settings);
    engine.withdraw<sdk::Share>(share);
    engine.withdraw<sdk::Browser>(browser);
    engine.withdraw<sdk::Analytics>(analytics);
    engine.withdraw<storage::PrefsStore>(*prefs);
}

void MenuTest::openMenu() {
    ASSERT_TRUE(engine.scenes().loadNow(kMenuScene));
    stepFrames(1);
    ASSERT_TRUE(menu().started());
}

core::GameObject& MenuTest::object(std::string_view name) const {
    core::GameObject* o = engine.findByPath("**/" + std::string(name));
    // The exception ends the test on the spot, and the test framework reports it as a failure with
    // the name in the message.
    if (!o) throw std::runtime_error("no object " + std::string(name));
    return *o;
}

GUIManager& MenuTest::menu() const { return *object("GUIManager").getComponent<GUIManager>(); }

// Goes through the binding by operation name rather than calling the method, so a name that is not
// bound fails here too.
void MenuTest::press(std::string_view operation, const core::BindArg& arg) {
    ASSERT_TRUE(engine.bindings().invoke(menu(), operation, arg)) << operation;
}

// With the first three levels open the result is "1110000000". The characters follow the order of
// the children, so the first one stands for level 1.
std::string MenuTest::openLevels(std::string_view container) const {
    std::string out;
    for (const auto& entry : object(container).children())
        out += entry->child(0).getComponent<ui::Button>()->interactable ? '1' : '0';
    return out;
}

std::string MenuTest::mainButtons() const {
    std::string out;
    // Stops at 8 because child 9 is the hint, which has no button to read.
    for (int i = 0; i <= 8; ++i)
        out +=
            object("MainPanel").child(static_cast<std::size_t>(i)).getComponent<ui::Button>()->interactable ? '1' : '0';
    return out;
}

std::string MenuTest::pairs() const {
    std::string out;
    for (int k = 1; k <= 5; ++k) {
        const core::GameObject& pair = object("Pair" + std::to_string(k));
        const bool buy = pair.child(0).activeSelf();
        const bool owned = pair.child(1).activeSelf();
        // Both controls shown and both hidden give '?', so a half-done switch cannot pass for
        // either state. With only the first car bought the string is "OBBBB".
        out += buy && !owned ? 'B' : owned && !buy ? 'O' : '?';
    }
    return out;
}

int MenuTest::carShown() const {
    int found = -1;
    for (int i = 0; i < 3; ++i)
        if (shown("Car" + std::to_string(i))) {
            // A second shown car ends the search with -1, the same answer as for none, so a result
            // of 0 to 2 also proves that the others are hidden.
            if (found >= 0) return -1;
            found = i;
        }
    return found;
}

std::string MenuTest::label(std::string_view name) const { return object(name).getComponent<ui::Text>()->text; }
