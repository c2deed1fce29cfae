#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Rect.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace ui {

class UiLayout;

// Something the UI draws (Image, Text). It fills its object's rect: the RectTransform on the
// same object, or the parent's rect when there is none.
class Graphic : public core::Component {
public:
    glm::vec4 color{1, 1, 1, 1};
    // Takes pointer input.
    bool raycastTarget = true;

    // Inside the last laid-out rect.
    virtual bool hitTest(glm::vec2 screenPoint) const;

    // From the last layout: the rect and rotation it is drawn in (its object's), and color
    // times the tint of the Button or Slider that targets it, which is what the renderer draws.
    const Rect& screenRect() const { return rect_; }
    float screenRotation() const { return rotation_; }
    glm::vec4 drawColor() const { return color * tint_; }

protected:
    Graphic();
    Graphic(const Graphic& other);

private:
    friend class UiLayout;

    Rect rect_;
    float rotation_ = 0;
    glm::vec4 tint_{1, 1, 1, 1};
    std::uint64_t serial_;
};

}  // namespace ui
