/*
 * Enters a canvas in its engine's list while it lives and numbers it.
 */
#include "platform/ui/Canvas.h"

#include "platform/ui/UiSerial.h"

namespace ui {

Canvas::Canvas() : serial_(nextUiSerial()) {}

// list_ is left null and the serial is new: the copy enrols itself when attached, and one never
// attached has no list to leave.
Canvas::Canvas(const Canvas& other)
    : core::ComponentOf<Canvas>(other),
      renderMode(other.renderMode),
      cameraObject(other.cameraObject),
      sortingOrder(other.sortingOrder),
      referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight),
      scaleFactor_(other.scaleFactor_),
      warnedNoCamera_(other.warnedNoCamera_),
      serial_(nextUiSerial()) {}

void Canvas::attached() {
    list_ = &List::of(gameObject().engine());
    list_->enrol(*this);
}

Canvas::~Canvas() {
    if (list_) list_->leave(*this);
}

}  // namespace ui
