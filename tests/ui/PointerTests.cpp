/*
 * Checks how pointer input finds its target and becomes clicks, presses and tints. A press goes to
 * the topmost graphic under the point and bubbles up to a button, and the release then decides
 * whether that button clicks. Buttons from the fixture's builder append their names to a shared
 * list, which takeClicks empties, so each check sees the clicks made since the last one. The final
 * test follows a click into the button's listener list, where a failing entry must not stop the
 * others.
 */
#include "tests/ui/UiTest.h"

#include "platform/core/ScriptOf.h"
#include "platform/ui/Text.h"

#include <stdexcept>

namespace {

using Pointer = testing_support::UiTest;
using Names = std::vector<std::string>;

// Half of the default 1280 x 720 screen. Buttons built without a position are centred here, so
// taps at growing offsets from it walk outwards through stacked buttons of different sizes.
const glm::vec2 kCentre{640, 360};

// At 2/3 scale the half widths are 100, 200 and 300 pixels, so offsets of 0, 150 and 250 land on
// Dialog, Front and Back in turn. The fourth tap, at 400, misses them all and must add no click.
TEST_F(Pointer, TheTopmostGraphicTakesTheTapAndBubblesToItsButton) {
    // Created first but sorted above: the popup canvas.
    core::GameObject& popup = canvas("Popup", 5);
    button("Dialog", popup, {300, 300});
    core::GameObject& menu = canvas("Menu", 0);
    button("Back", menu, {900, 900});
    ui::Button& front = button("Front", menu, {600, 600});
    core::GameObject& label = make("Label", &front.gameObject());
    label.addComponent<ui::RectTransform>().stretch();
    ui::Text& text = label.addComponent<ui::Text>();
    text.text = "Go";
    stepFrames(1);

    // Dialog covers 200 px around the centre, Front 400 px, Back 600 px.
    tap(kCentre);
    tap(kCentre + glm::vec2(150, 0));
    tap(kCentre + glm::vec2(250, 0));
    tap(kCentre + glm::vec2(400, 0));
    EXPECT_EQ(takeClicks(), (Names{"Dialog", "Front", "Back"}));

    // Sorting, not creation order, decides between canvases.
    popup.getComponent<ui::Canvas>()->sortingOrder = -1;
    // The list runs from back to front. No frame is stepped after the change of sortingOrder, so
    // both this query and the hit test below must read the current value.
    EXPECT_EQ(ui.canvasesInDrawOrder(),
              (std::vector<ui::Canvas*>{popup.getComponent<ui::Canvas>(), menu.getComponent<ui::Canvas>()}));
    // Text takes no taps by default; as a target it is hit itself and the tap reaches the button.
    EXPECT_EQ(ui.hitTest(kCentre), &front.gameObject());
    text.raycastTarget = true;
    EXPECT_EQ(ui.hitTest(kCentre), &label);
    tap(kCentre);
    EXPECT_EQ(takeClicks(), (Names{"Front"}));
}

// Sign reaches about 133 pixels from the centre and Pause about 67. The centre therefore tests
// which canvas is on top, and an offset of 100 reaches Sign alone.
TEST_F(Pointer, CameraCanvasesLieBelowOverlaysAndGoWithTheirCamera) {
    core::GameObject& camera = make("Main Camera");
    core::GameObject& world = canvas("World", 100);
    world.getComponent<ui::Canvas>()->renderMode = ui::Canvas::RenderMode::Camera;
    world.getComponent<ui::Canvas>()->cameraObject = camera;
    button("Sign", world, {400, 400});
    core::GameObject& hud = canvas("Hud", 0);
    button("Pause", hud, {200, 200});
    stepFrames(1);

    // Despite its higher sorting order, the camera's canvas is drawn before the overlays.
    tap(kCentre);
    tap(kCentre + glm::vec2(100, 0));
    EXPECT_EQ(takeClicks(), (Names{"Pause", "Sign"}));

    // An inactive camera and an unset one both take the canvas out of drawing and hit testing, but
    // the log message is about the unset one.
    camera.setActive(false);
    tap(kCentre + glm::vec2(100, 0));
    world.getComponent<ui::Canvas>()->cameraObject = nullptr;
    tap(kCentre + glm::vec2(100, 0));
    EXPECT_TRUE(takeClicks().empty());
    EXPECT_EQ(ui.canvasesInDrawOrder(), (std::vector<ui::Canvas*>{hud.getComponent<ui::Canvas>()}));
    // The count covers the whole test, so a message repeated for each frame or query would fail
    // here.
    EXPECT_EQ(log.countContaining("has no camera object"), 1);
}

// A button that is hit but cannot react still consumes the tap: even when Over is a child of
// Under, the tap must not bubble on to Under. Being hidden differs, because a hidden object is not
// hit in the first place.
TEST_F(Pointer, ControlsThatCannotReactSwallowTheTap) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing.
        void (*change)(ui::Button& over);
        bool beforeDown;  // else between down and up
        Names clicks;
    };
    const Case cases[] = {
        {"not interactable", [](ui::Button& b) { b.interactable = false; }, true, {}},
        {"button disabled", [](ui::Button& b) { b.setEnabled(false); }, true, {}},
        {"not interactable while held", [](ui::Button& b) { b.interactable = false; }, false, {}},
        {"hidden while held", [](ui::Button& b) { b.gameObject().setActive(false); }, false, {}},
        // Hidden before the tap it is not there to hit: the tap belongs to what lies beneath.
        {"hidden before the tap", [](ui::Button& b) { b.gameObject().setActive(false); }, true, {"Under"}},
        {"untouched", [](ui::Button&) {}, true, {"Over"}},
    };
    // Over lies on Under as a later sibling, or inside it as a child.
    for (const bool nested : {false, true})
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (nested ? ", nested" : ""));
            core::GameObject& c = canvas("Canvas");
            ui::Button& under = button("Under", c, {800, 800});
            ui::Button& over = button("Over", nested ? under.gameObject() : c, {400, 400});
            stepFrames(1);
            // No frame runs between this change and the press, so the hit test has to use the
            // button's state as it is now, not as it was at the last layout.
            if (k.beforeDown) k.change(over);
            ui.pointerDown(kCentre);
            stepFrames(1);
            if (!k.beforeDown) k.change(over);
            ui.pointerUp(kCentre);
            stepFrames(2);
            EXPECT_EQ(takeClicks(), k.clicks);
            // The next case builds another canvas over the same pixels, so this one has to be gone
            // or its buttons could take the taps.
            engine.destroy(c);
            stepFrames(1);
        }
}

TEST_F(Pointer, TintFollowsThePressAndTheDisabledState) {
    core::GameObject& c = canvas("Canvas");
    ui::Button& b = button("Play", c, {400, 400});
    ui::Image& image = *b.gameObject().getComponent<ui::Image>();
    // A colour other than white makes the checks below tell a product from a replacement: with
    // plain white, image.color times the tint would equal the tint itself.
    image.color = {1, 0.5f, 0.5f, 1};
    stepFrames(1);
    EXPECT_EQ(b.currentTint(), b.colors.normal);

    ui.pointerDown(kCentre);
    stepFrames(1);
    EXPECT_TRUE(b.isPressed());
    EXPECT_EQ(b.currentTint(), b.colors.pressed);
    EXPECT_EQ(image.drawColor(), image.color * b.colors.pressed);
    // Released off the button: no click.
    ui.pointerUp({5, 5});
    stepFrames(1);
    EXPECT_FALSE(b.isPressed());
    EXPECT_TRUE(clicks.empty());

    b.interactable = false;
    stepFrames(1);
    EXPECT_EQ(b.currentTint(), b.colors.disabled);
    EXPECT_EQ(image.drawColor(), image.color * b.colors.disabled);

    // A separate target graphic gets the tint instead of the button's own image.
    core::GameObject& icon = panel("Icon", b.gameObject(), {0.5f, 0.5f}, {0, 0}, {50, 50});
    b.targetGraphic = icon.getComponent<ui::Image>();
    stepFrames(1);
    // The icon keeps its initial colour, so its draw colour is the tint alone, and the button's
    // own image must fall back to its untinted colour.
    EXPECT_EQ(icon.getComponent<ui::Image>()->drawColor(), b.colors.disabled);
    EXPECT_EQ(image.drawColor(), image.color);
}

// Pointer 2 presses and releases Right while pointer 1 still holds Left, so neither may disturb
// the other. Pointer 1 then wanders onto Right and returns: Left still clicks because the release
// lands on it, and Right gets nothing from the visit.
TEST_F(Pointer, PointersAreTrackedByIdAndPressTapsAnElement) {
    core::GameObject& c = canvas("Canvas");
    ui::Button& left = button("Left", c, {300, 300}, {-400, 0});
    ui::Button& right = button("Right", c, {300, 300}, {400, 0});
    stepFrames(1);
    const glm::vec2 l = left.gameObject().getComponent<ui::RectTransform>()->screenRect().center();
    const glm::vec2 r = right.gameObject().getComponent<ui::RectTransform>()->screenRect().center();
    ui.pointerDown(l, 1);
    ui.pointerDown(r, 2);
    ui.pointerUp(r, 2);
    stepFrames(1);
    EXPECT_TRUE(left.isPressed());
    ui.pointerMove(r, 1);
    ui.pointerUp(l, 1);
    stepFrames(1);
    EXPECT_EQ(takeClicks(), (Names{"Right", "Left"}));

    EXPECT_TRUE(ui.press(right.gameObject()));
    stepFrames(1);
    EXPECT_EQ(takeClicks(), (Names{"Right"}));
    right.gameObject().setActive(false);
    // The press is refused straight after the object is hidden, without a frame in between.
    EXPECT_FALSE(ui.press(right.gameObject()));
    // Not in a canvas: nowhere to press.
    EXPECT_FALSE(ui.press(make("Loose")));
}

// A script with one method that takes no argument and one that needs an integer, so bindings can
// match or mismatch. Bindings address them by class name and method name, as in "Target.add", and
// total shows which calls got through.
class Target : public core::ScriptOf<Target> {
public:
    static constexpr std::string_view kClassName = "Target";
    static void bind(core::Bindings& b) {
        b.add("hit", &Target::hit);
        b.add("add", &Target::add);
    }
    int total = 0;
    void hit() { ++total; }
    void add(int n) { total += n; }
};

TEST_F(Pointer, FailingListenersAndBadBindingsAreLoggedAndTheRestStillRun) {
    core::GameObject& c = canvas("Canvas");
    ui::Button& b = button("Play", c, {400, 400});
    core::GameObject& manager = make("Manager");
    Target& target = manager.addComponent<Target>();
    core::GameObject& empty = make("Empty");
    core::GameObject& doomed = make("Doomed");
    doomed.addComponent<Target>();

    b.onClick.addListener([] { throw std::runtime_error("listener broke"); });
    b.onClick.addBinding(manager, "Target.add", 5);
    b.onClick.addBinding(empty, "Target.hit");
    b.onClick.addBinding(doomed, "Target.hit");
    b.onClick.addBinding(manager, "Target.add");  // wrong argument kind
    b.onClick.addBinding(manager, "nodot");
    b.onClick.addBinding(manager, "Target.hit");
    // A name without a dot is rejected when it is added and takes no place in the list, which is
    // why seven calls here leave only six entries.
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "nodot"));
    EXPECT_EQ(b.onClick.size(), 7u);  // the listener from the builder and six here
    engine.destroy(doomed);
    stepFrames(1);

    tap(kCentre);
    EXPECT_EQ(takeClicks(), (Names{"Play"}));
    // Of the entries here, two reach the target: add with 5 and hit with 1. They come after the
    // listener that throws and around the broken bindings, so 6 shows that each failure was
    // contained to its own entry.
    EXPECT_EQ(target.total, 6);
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "listener broke"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "'Empty' has no Target script"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "object that is gone"));
    EXPECT_TRUE(log.contains(core::LogLevel::Error, "Target.add takes an integer"));
    // The frame went on and the next tap works too.
    tap(kCentre);
    EXPECT_EQ(target.total, 12);
}

}  // namespace
