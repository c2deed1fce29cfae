#include "platform/ui/Graphic.h"

#include "platform/ui/UiSerial.h"

namespace ui {

Graphic::Graphic() : serial_(nextUiSerial()) {}

// A copy is a graphic of its own: layout must not take it for the original.
Graphic::Graphic(const Graphic& other)
    : core::Component(other),
      color(other.color),
      raycastTarget(other.raycastTarget),
      rect_(other.rect_),
      rotation_(other.rotation_),
      tint_(other.tint_),
      serial_(nextUiSerial()) {}

bool Graphic::hitTest(glm::vec2 screenPoint) const { return rect_.contains(screenPoint); }

}  // namespace ui
