#include "platform/ui/Canvas.h"

#include "platform/ui/UiSerial.h"

#include <mutex>
#include <thread>

namespace ui {
namespace {

struct Enrolled {
    Canvas* canvas;
    // An engine and its objects live on one thread; layout there never reads another's canvases.
    std::thread::id thread;
};

std::mutex& liveMutex() {
    static std::mutex m;
    return m;
}

std::vector<Enrolled>& live() {
    static std::vector<Enrolled> all;
    return all;
}

void enrol(Canvas* c) {
    const std::lock_guard lock(liveMutex());
    live().push_back({c, std::this_thread::get_id()});
}

}  // namespace

Canvas::Canvas() : serial_(nextUiSerial()) { enrol(this); }

Canvas::Canvas(const Canvas& other)
    : core::ComponentOf<Canvas>(other), renderMode(other.renderMode), cameraObject(other.cameraObject),
      sortingOrder(other.sortingOrder), referenceResolution(other.referenceResolution),
      matchWidthOrHeight(other.matchWidthOrHeight), scaleFactor_(other.scaleFactor_),
      warnedNoCamera_(other.warnedNoCamera_), serial_(nextUiSerial()) {
    enrol(this);
}

Canvas::~Canvas() {
    const std::lock_guard lock(liveMutex());
    std::erase_if(live(), [this](const Enrolled& e) { return e.canvas == this; });
}

void Canvas::collectLive(std::vector<Canvas*>& out) {
    const std::thread::id here = std::this_thread::get_id();
    const std::lock_guard lock(liveMutex());
    for (const Enrolled& e : live())
        if (e.thread == here) out.push_back(e.canvas);
}

}  // namespace ui
