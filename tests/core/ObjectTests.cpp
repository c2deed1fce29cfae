/*
 * Exercises game objects and scenes through the engine's public calls: how long references stay
 * filled, what a clone carries over, how lookups treat inactive objects, how reparenting behaves
 * and when a scene change happens. The tests run on the fixture, which supplies the engine, the
 * captured log, make() for named objects and stepFrames() to run frames. Stepping matters because
 * a reference empties as soon as its object is destroyed, while a requested scene waits for the
 * end of the frame. The two component types give clones and type lookups something to carry.
 */
#include "tests/core/Recorder.h"
#include "tests/support/EngineFixture.h"

#include "platform/core/ComponentOf.h"
#include "platform/core/Scene.h"

#include <stdexcept>

namespace {

class Label : public core::ComponentOf<Label> {
public:
    static constexpr std::string_view kTypeName = "Label";
    std::string text;
};

// A row script with references to its own parts and to something outside the row.
class Row : public core::ScriptOf<Row> {
public:
    static constexpr std::string_view kClassName = "Row";
    core::Ref<Label> title;
    core::Ref<core::GameObject> icon;
    core::Ref<core::GameObject> list;
    std::vector<core::Ref<core::GameObject>> parts;
    // Cloning copies the value and the clone's own onCreate then raises it, so an original at 1
    // gives a clone at 2.
    int created = 0;

protected:
    void onCreate() override { ++created; }
};

using Objects = testing_support::EngineFixture;

TEST_F(Objects, RefsReadEmptyFromTheMomentOfDestroy) {
    core::GameObject& o = make("Car");
    Label& label = make("Hud").addComponent<Label>();
    core::Ref<core::GameObject> ref(o);
    core::Ref<Label> labelRef(label);
    EXPECT_EQ(ref.get(), &o);
    engine.destroy(o);
    EXPECT_FALSE(ref) << "destroyed at once";
    // The object is still readable here, between destroy and the next frame. Nothing touches it
    // after stepFrames.
    EXPECT_TRUE(o.isDestroyed());
    EXPECT_EQ(engine.find("Car"), nullptr);
    stepFrames(1);
    EXPECT_FALSE(ref);
    // Destroying the owning object must also empty a reference that points at one of its
    // components.
    engine.destroy(label.gameObject());
    stepFrames(1);
    EXPECT_FALSE(labelRef);
    EXPECT_EQ(core::Ref<Label>().get(), nullptr);
}

TEST_F(Objects, CloneCopiesTheTreeAndPointsInnerRefsAtTheCopy) {
    core::GameObject& list = make("List");
    core::GameObject& templ = make("Template", &list);
    core::GameObject& titleObj = make("Title", &templ);
    core::GameObject& icon = make("Icon", &templ);
    icon.setActive(false);
    titleObj.addComponent<Label>().text = "Song";
    templ.setTag("row");
    templ.setLayer(5);
    templ.transform().setLocalPosition({1, 2, 3});
    Row& row = templ.addComponent<Row>();
    row.title = *titleObj.getComponent<Label>();
    row.icon = icon;
    row.list = list;
    // One entry lies inside the cloned tree and one outside it, so a single vector shows both
    // outcomes: the first is redirected to the copy, the second keeps its target.
    row.parts = {core::Ref<core::GameObject>(titleObj), core::Ref<core::GameObject>(list)};

    core::GameObject& copy = engine.clone(templ, &list);
    Row* copied = copy.getComponent<Row>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copy.name(), "Template");
    EXPECT_EQ(copy.tag(), "row");
    EXPECT_EQ(copy.layer(), 5);
    EXPECT_EQ(copy.transform().localPosition(), glm::vec3(1, 2, 3));
    ASSERT_EQ(copy.childCount(), 2u);
    EXPECT_FALSE(copy.child(1).activeSelf()) << "hidden parts stay hidden";
    // Title was made before Icon, so it is child 0 and Icon is child 1 in the copy as well.
    EXPECT_EQ(copied->title.get(), copy.child(0).getComponent<Label>());
    EXPECT_EQ(copied->title->text, "Song");
    EXPECT_EQ(copied->icon.get(), &copy.child(1));
    EXPECT_EQ(copied->list.get(), &list) << "outside the tree: unchanged";
    EXPECT_EQ(copied->parts[0].get(), &copy.child(0));
    EXPECT_EQ(copied->parts[1].get(), &list);
    EXPECT_EQ(row.title.get(), titleObj.getComponent<Label>()) << "the original keeps its own";
    EXPECT_EQ(copied->created, row.created + 1) << "a clone placed in a running scene is created";
    // The template and its copy, which was placed under the same parent.
    EXPECT_EQ(list.childCount(), 2u);
}

TEST_F(Objects, FindByTagNameTypeChildAndPath) {
    core::GameObject& canvas = make("Canvas");
    core::GameObject& panel = make("Panel", &canvas);
    core::GameObject& play = make("Play", &panel);
    core::GameObject& hidden = make("Secret", &panel);
    hidden.setActive(false);
    hidden.setTag("wall");
    // Both children carry the tag, so the count of one further down shows that the inactive one is
    // left out.
    play.setTag("wall");
    hidden.addComponent<Label>();

    EXPECT_EQ(engine.find("Play"), &play);
    EXPECT_EQ(engine.find("Secret"), nullptr) << "hidden objects are skipped by default";
    EXPECT_EQ(engine.find("Secret", true), &hidden);
    EXPECT_EQ(engine.findWithTag("wall"), &play);
    EXPECT_EQ(engine.findAllWithTag("wall").size(), 1u);
    EXPECT_EQ(engine.findObjectOfType<Label>(), nullptr);
    EXPECT_EQ(engine.findObjectOfType<Label>(true), hidden.getComponent<Label>());
    EXPECT_EQ(engine.findByPath("Canvas/Panel/Play"), &play);
    // Path lookup reaches the inactive object without a flag, unlike find(). The ** stands for the
    // levels above it, here Canvas/Panel.
    EXPECT_EQ(engine.findByPath("**/Secret"), &hidden);
    EXPECT_EQ(engine.findByPath("Canvas/Nope"), nullptr);
    // The path given to findChild starts below the object it is called on, so Canvas itself is not
    // part of it.
    EXPECT_EQ(canvas.findChild("Panel/Secret"), &hidden);
    EXPECT_EQ(&panel.child(1), &hidden);
    // Panel has two children, so 1 is the last valid index and 2 throws instead of returning null.
    EXPECT_THROW(panel.child(2), std::out_of_range);
    EXPECT_EQ(play.path(), "Canvas/Panel/Play");
    EXPECT_EQ(canvas.getComponentInChildren<Label>(), nullptr);
    EXPECT_EQ(canvas.getComponentInChildren<Label>(true), hidden.getComponent<Label>());
}

TEST_F(Objects, ReparentingKeepsOrderAndWorldPositionAndRefusesCycles) {
    core::GameObject& a = make("A");
    core::GameObject& b = make("B");
    core::GameObject& c = make("C", &a);
    a.transform().setLocalPosition({10, 0, 0});
    c.transform().setLocalPosition({1, 0, 0});
    EXPECT_EQ(c.transform().position(), glm::vec3(11, 0, 0));
    // Passing true keeps the world position: B sits at the origin, so the local x has to change
    // from 1 to 11 to make up for the lost offset of 10.
    c.setParent(&b, true);
    EXPECT_EQ(c.parent(), &b);
    EXPECT_NEAR(c.transform().position().x, 11.0f, 1e-5f);
    EXPECT_EQ(a.childCount(), 0u);

    // C is already under B, so this would close a loop. The call leaves B a root and logs an error
    // instead of throwing.
    b.setParent(&c);
    EXPECT_EQ(b.parent(), nullptr);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "descendants"));

    core::GameObject& d = make("D", &b);
    // D was appended after C at index 1. Moving it to 0 pushes C from 0 to 1.
    d.setSiblingIndex(0);
    EXPECT_EQ(&b.child(0), &d);
    EXPECT_EQ(d.siblingIndex(), 0u);
    EXPECT_EQ(c.siblingIndex(), 1u);

    // Hidden parent: the moved child is hidden in the hierarchy.
    a.setActive(false);
    d.setParent(&a);
    EXPECT_FALSE(d.activeInHierarchy());
}

TEST_F(Objects, ScenesLoadAtTheEndOfTheFrameAndTheLastRequestWins) {
    int built1 = 0;
    int built2 = 0;
    engine.scenes().registerScene(0, "Startup", [](core::Engine& e, core::Scene&) { e.createObject("Splash"); });
    engine.scenes().registerScene(1, "Menu", [&](core::Engine& e, core::Scene&) {
        ++built1;
        e.createObject("MenuRoot");
    });
    engine.scenes().registerScene(2, "Gameplay", [&](core::Engine&, core::Scene&) {
        // Counted before the throw, so the counter shows whether the builder was entered at all.
        ++built2;
        throw std::runtime_error("track data missing");
    });
    engine.scenes().loadNow(0);
    EXPECT_NE(engine.find("Splash"), nullptr);

    EXPECT_TRUE(engine.scenes().load(2));
    // Both requests are accepted, but this one replaces the pending one for scene 2, whose builder
    // must then not run in the coming frame.
    EXPECT_TRUE(engine.scenes().load("Menu"));
    // A refused request returns false and leaves the pending one alone, which is why Menu still
    // loads below.
    EXPECT_FALSE(engine.scenes().load(7));
    EXPECT_FALSE(engine.scenes().load("Nowhere"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "no scene with build index 7"));
    stepFrames(1);
    EXPECT_EQ(engine.scenes().activeIndex(), 1);
    EXPECT_EQ(engine.scenes().activeName(), "Menu");
    EXPECT_EQ(built1, 1);
    EXPECT_EQ(built2, 0);
    EXPECT_EQ(engine.find("Splash"), nullptr);

    // A builder that fails leaves what it built and the game runs on.
    engine.scenes().load(2);
    stepFrames(2);
    // The scene became the active one although its builder threw, and a further frame ran after
    // the failure.
    EXPECT_EQ(engine.scenes().activeIndex(), 2);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "track data missing"));
}

}  // namespace
