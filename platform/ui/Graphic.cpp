#include "platform/ui/Graphic.h"

namespace ui {

bool Graphic::hitTest(glm::vec2 screenPoint) const { return rect_.contains(screenPoint); }

}  // namespace ui
