#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Graphic.h"

#include <glm/glm.hpp>

namespace ui {

class PointerRouter;

// The base of the controls that take taps (Button, Slider): whether it reacts, and the tint
// of its target graphic for each state.
class Selectable : public core::Component {
public:
    bool interactable = true;
    // Empty: the Graphic on the same object.
    core::Ref<Graphic> targetGraphic;
    struct ColorBlock {
        glm::vec4 normal{1, 1, 1, 1};
        glm::vec4 pressed{0.8f, 0.8f, 0.8f, 1};
        glm::vec4 disabled{0.6f, 0.6f, 0.6f, 0.5f};
    } colors;

    // Disabled when not interactable, pressed while a pointer holds it, else normal. The
    // renderer multiplies the target graphic's colour by it (see Graphic::drawColor).
    glm::vec4 currentTint() const;
    bool isPressed() const { return pressCount_ > 0; }
    // targetGraphic, or the Graphic on the same object; nullptr when there is none.
    Graphic* graphic() const;

protected:
    Selectable() = default;
    Selectable(const Selectable& other)
        : core::Component(other),
          interactable(other.interactable),
          targetGraphic(other.targetGraphic),
          colors(other.colors) {}

private:
    friend class PointerRouter;

    // Pointers holding it down.
    int pressCount_ = 0;
};

}  // namespace ui
