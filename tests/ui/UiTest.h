#pragma once

#include "tests/support/EngineFixture.h"

#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

#include <string>
#include <vector>

namespace testing_support {

// An engine with the UI system in its frame, and small builders for canvases and buttons.
// The default screen is 1280 x 720, where a 1920 x 1080 layout scales by 2/3.
class UiTest : public EngineFixture {
protected:
    ui::UiSystem ui{engine};
    // Names of the buttons that clicked, in order.
    std::vector<std::string> clicks;

    void SetUp() override { engine.addSystem(ui); }
    void TearDown() override { engine.removeSystem(ui); }

    core::GameObject& canvas(const char* name, int sortingOrder = 0) {
        core::GameObject& o = make(name);
        o.addComponent<ui::Canvas>().sortingOrder = sortingOrder;
        o.addComponent<ui::RectTransform>().stretch();
        return o;
    }
    // An image placed with its pivot at `anchor` of the parent.
    core::GameObject& panel(const char* name, core::GameObject& parent, glm::vec2 anchor, glm::vec2 position,
                            glm::vec2 size) {
        core::GameObject& o = make(name, &parent);
        o.addComponent<ui::RectTransform>().place(anchor, position, size);
        o.addComponent<ui::Image>();
        return o;
    }
    // A centred image button that records its clicks by name.
    ui::Button& button(const char* name, core::GameObject& parent, glm::vec2 size, glm::vec2 position = {0, 0}) {
        core::GameObject& o = panel(name, parent, {0.5f, 0.5f}, position, size);
        ui::Button& b = o.addComponent<ui::Button>();
        b.onClick.addListener([this, n = std::string(name)] { clicks.push_back(n); });
        return b;
    }
    void tap(glm::vec2 point, int pointer = 0) {
        ui.pointerDown(point, pointer);
        ui.pointerUp(point, pointer);
        stepFrames(1);
    }
    std::vector<std::string> takeClicks() {
        std::vector<std::string> out;
        out.swap(clicks);
        return out;
    }
};

}  // namespace testing_support
