#pragma once

#include <memory>

class WindowedLoop;

namespace core {
class Engine;
}
namespace ui {
class UiSystem;
}

// The windowed loop in the browser: the page calls one step per display frame, after main has
// returned, since a loop that never returns would never let the page draw. Whatever the steps
// use must therefore live on the heap, not on the stack that set it up. After each step the
// frame count and the active scene are published on Module.kestrovaState, a data folder changed
// during the step is saved (web/persistence.js), and the page's tests can ask where an element
// lies (kestrova_locate). A data folder the browser cannot keep is said once, at the start.
class WebFrameLoop {
public:
    // Takes the loop over until its last step; returns at once.
    static void start(std::unique_ptr<WindowedLoop> loop, core::Engine& engine, ui::UiSystem& ui);
};
