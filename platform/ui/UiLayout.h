#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace core {
class GameObject;
class Transform;
}  // namespace core

namespace ui {

class Canvas;
class Graphic;
class RectTransform;
class ScrollView;
class Selectable;

// Places every shown element of a canvas in window pixels and records the draw tint of the
// graphics that buttons and sliders target.
//
// Only what changed is placed again: each rect keeps what its last placement was made from
// (its fields, its transform's scale and rotation, its parent's frame, the canvas and its
// scale), and one whose inputs all match keeps its rect. A change anywhere above reaches the
// rects below through their parents' frames.
class UiLayout {
public:
    // A graphic as drawn, with its serial so that a new graphic at a dead one's address differs.
    struct Drawn {
        Graphic* graphic;
        std::uint64_t serial;
        bool operator==(const Drawn&) const = default;
    };
    // What a canvas's layout keeps between frames; reused so a frame allocates nothing.
    struct Scratch {
        // Its shown graphics, bottom first.
        std::vector<Drawn> drawn;
        // The controls met, with the graphic each tints.
        struct Tinted {
            Selectable* control;
            Graphic* graphic;
        };
        std::vector<Tinted> tinted;
    };

    // Fills scratch.drawn with the canvas's shown graphics, bottom first. Returns how many
    // rects it placed (those whose inputs changed since their last placement).
    static std::size_t layoutCanvas(Canvas& canvas, glm::ivec2 screen, Scratch& scratch);
    // Window pixels per reference unit for that window; a bad reference resolution is taken
    // as 1920 x 1080.
    static float scaleFactorFor(const Canvas& canvas, glm::ivec2 screen);
    // The Canvas on the object, if any; cheaper than getComponent on objects full of parts.
    static Canvas* canvasOn(const core::GameObject& object);

private:
    struct Frame {
        Rect rect;
        glm::vec2 scale;
        float rotation;
    };

    struct Pass {
        Canvas& canvas;
        Scratch& scratch;
        std::size_t placed = 0;
    };

    // root: the canvas object, which covers the window whatever its RectTransform says.
    static void visit(core::GameObject& object, const Frame& parent, bool root, Pass& pass);
    // The object's own rect and graphics; *scroll gets a ScrollView on it when asked.
    static Frame placeSelf(core::GameObject& object, const Frame& parent, bool root, Pass& pass, ScrollView** scroll);
    // A scroll view's content: the rows in view only.
    static void visitList(core::GameObject& list, const Frame& parent, ScrollView& view, Pass& pass);
    static void placeRows(core::GameObject& list, const Frame& frame, ScrollView& view, Pass& pass);
    static Frame place(const RectTransform& rt, const core::Transform& transform, const Frame& parent,
                       const Canvas& canvas);
    // The rect's frame: the last one when nothing it is placed from changed, else a new one.
    static Frame placeIfChanged(RectTransform& rt, const core::Transform& transform, const Frame& parent, bool root,
                                Pass& pass);
};

}  // namespace ui
