#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/PointerRouter.h"
#include "platform/ui/Rect.h"
#include "platform/ui/UiLayout.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace core {
class Engine;
class GameObject;
}  // namespace core

namespace ui {

class Selectable;

// The UI's turn in the frame: pointer events in the input phase, layout in the layout phase.
// The program adds it with engine.addSystem and feeds it the window size and the pointers.
class UiSystem : public core::EngineSystem {
public:
    explicit UiSystem(core::Engine& engine);
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    // Window pixels; sizes below 1 are logged and taken as 1.
    void setScreenSize(int width, int height);
    glm::ivec2 screenSize() const { return screen_; }

    // Lays out every shown canvas of the loaded scenes. Hit tests and the draw order work on the
    // last layout, which is what the player saw; the input phase lays out first when there are
    // pointer events, so a scene built since the last frame takes taps at once. Only rects
    // whose inputs changed are placed again (see UiLayout).
    void layoutNow();
    // How many rects the last layoutNow placed: 0 when nothing changed.
    std::size_t lastLayoutCount() const { return lastLayoutCount_; }

    // Queued and handled in the input phase of the next frame, in order.
    void pointerDown(glm::vec2 point, int pointer = 0);
    void pointerMove(glm::vec2 point, int pointer = 0);
    void pointerUp(glm::vec2 point, int pointer = 0);
    // The wheel turned with the pointer at `point`: notches, positive away from the player
    // (which scrolls a list up, towards its first rows).
    void wheel(glm::vec2 point, float notches);
    // Queues a down and an up at the centre of the element's rect (on a pointer id of its own);
    // false when the element is hidden or has no laid-out rect.
    bool press(core::GameObject& element);

    // The object of the topmost shown, enabled Graphic with raycastTarget whose hitTest passes:
    // canvases in draw order, later siblings and children above earlier ones.
    core::GameObject* hitTest(glm::vec2 point) const;
    // The shown, enabled root canvases the renderer draws, bottom first: Camera canvases (whose
    // camera object is shown) by sortingOrder, then Overlay canvases by sortingOrder; ties keep
    // scene order. A Canvas inside another canvas's tree is laid out as part of that canvas.
    std::vector<Canvas*> canvasesInDrawOrder() const;
    // The laid-out rect of a shown element: its RectTransform's, or (without one) that of the
    // nearest ancestor that has one, or the window for a canvas object without one. None for
    // a row that a scroll view keeps out of view.
    std::optional<Rect> rectOf(const core::GameObject& element) const;
    // The nearest Button or Slider at or above the object, up to its canvas.
    static Selectable* controlAt(core::GameObject& object);

    core::SystemPhase phase() const override { return core::SystemPhase::Ui; }
    void input(core::Engine& engine) override;
    void layout(core::Engine& engine) override;
    void sceneLoaded(core::Engine& engine) override;

private:
    enum class PointerAction { Down, Move, Up, Wheel };
    struct PointerEvent {
        PointerAction action;
        glm::vec2 point;
        int pointer;
        float notches = 0.0f;
    };

    static constexpr int kPressPointer = -1;

    // Whether a tap at the point skips the canvas (over one of its TapThrough openings).
    bool passesThrough(const Canvas& canvas, glm::vec2 point) const;
    void queue(PointerAction action, glm::vec2 point, int pointer, float notches = 0.0f);
    struct LaidOut {
        core::Ref<Canvas> canvas;
        std::uint64_t serial = 0;
        // Its graphics as drawn, bottom first; rebuilt only when scratch.drawn differs from
        // what they were made from.
        std::vector<core::Ref<Graphic>> drawOrder;
        std::vector<UiLayout::Drawn> drawOrderFrom;
        UiLayout::Scratch scratch;
    };

    // The shown, enabled root canvases of the loaded scenes, in scene order, into roots_.
    void findRootCanvases();

    core::Engine& engine_;
    glm::ivec2 screen_{1280, 720};
    std::vector<PointerEvent> queue_;
    std::vector<LaidOut> laidOut_;
    std::size_t lastLayoutCount_ = 0;
    // Scratch of findRootCanvases.
    std::vector<Canvas*> live_;
    struct Candidate {
        Canvas* canvas;
        // Sibling positions from the scene's roots down, after the scene's place among the loaded.
        std::vector<std::size_t> order;
    };
    std::vector<Candidate> roots_;
    PointerRouter router_{*this};
};

}  // namespace ui
