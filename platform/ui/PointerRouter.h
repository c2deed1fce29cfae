#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"

#include <glm/glm.hpp>

#include <map>

namespace ui {

class UiSystem;

// Turns pointer downs, moves and ups into button clicks and slider gestures. Each pointer id
// keeps the control it went down on until it is released.
class PointerRouter {
public:
    explicit PointerRouter(const UiSystem& ui) : ui_(ui) {}

    void down(glm::vec2 point, int pointer);
    void move(glm::vec2 point, int pointer);
    void up(glm::vec2 point, int pointer);
    // Lets go of every pointer without clicking (a scene load, a lost window).
    void cancelAll();
    bool isDown(int pointer) const { return pointers_.contains(pointer); }

private:
    struct Held {
        core::Ref<Selectable> target;
        glm::vec2 start{0};
        bool dragged = false;
    };

    void release(Held& held);

    const UiSystem& ui_;
    std::map<int, Held> pointers_;
};

}  // namespace ui
