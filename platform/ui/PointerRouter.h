#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"

#include <glm/glm.hpp>

#include <map>

namespace ui {

class UiSystem;

// Turns pointer downs, moves and ups into button clicks, slider gestures and list scrolling.
// Each pointer id keeps the control it went down on until it is released; a pointer that goes
// down in a scroll view and moves up or down far enough scrolls it instead, and then clicks
// nothing.
class PointerRouter {
public:
    explicit PointerRouter(const UiSystem& ui) : ui_(ui) {}

    void down(glm::vec2 point, int pointer);
    void move(glm::vec2 point, int pointer);
    void up(glm::vec2 point, int pointer);
    // Scrolls the scroll view under the point, if any.
    void wheel(glm::vec2 point, float notches);
    // Lets go of every pointer without clicking (a scene load, a lost window).
    void cancelAll();
    bool isDown(int pointer) const { return pointers_.contains(pointer); }

private:
    struct Held {
        core::Ref<Selectable> target;
        glm::vec2 start{0};
        bool dragged = false;
        core::Ref<ScrollView> scroll;
        bool onThumb = false;
        bool scrolling = false;
        float lastY = 0.0f;
    };

    void release(Held& held);
    void scroll(Held& held, ScrollView& view, glm::vec2 point);

    const UiSystem& ui_;
    std::map<int, Held> pointers_;
};

}  // namespace ui
