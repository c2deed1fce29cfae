#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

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
class UiLayout {
public:
    // Appends the canvas's shown graphics to `drawOrder`, bottom first.
    static void layoutCanvas(Canvas& canvas, glm::ivec2 screen, std::vector<core::Ref<Graphic>>& drawOrder);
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
        std::vector<Selectable*> selectables;
        std::vector<core::Ref<Graphic>>& drawOrder;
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
};

}  // namespace ui
