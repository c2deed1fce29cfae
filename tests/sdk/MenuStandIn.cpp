/*
 * Builds a "Menu" canvas at the caller's sorting order, with a stretched light blue image as its
 * child, and returns the canvas object; the order decides which other canvases are drawn over it.
 */
#include "tests/sdk/MenuStandIn.h"

#include "platform/core/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace sdk_test {

core::GameObject& MenuStandIn::build(core::Engine& engine, int sortingOrder) {
    core::GameObject& menu = engine.createObject("Menu");
    menu.addComponent<ui::RectTransform>().stretch();
    menu.addComponent<ui::Canvas>().sortingOrder = sortingOrder;
    core::GameObject& back = engine.createObject("Back", &menu);
    back.addComponent<ui::RectTransform>().stretch();
    back.addComponent<ui::Image>().color = glm::vec4(0.2f, 0.7f, 1.0f, 1.0f);
    return menu;
}

}  // namespace sdk_test
