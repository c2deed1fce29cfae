#include "platform/ui/Canvas.h"

#include "platform/ui/UiSerial.h"

#include <algorithm>
#include <mutex>

namespace ui {
namespace {

// Engines of other threads (tests side by side) make canvases too.
std::mutex& liveMutex() {
    static std::mutex m;
    return m;
}

std::vector<Canvas*>& live() {
    static std::vector<Canvas*> all;
    return all;
}

void enrol(Canvas* c) {
    const std::lock_guard lock(liveMutex());
    live().push_back(c);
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
    std::erase(live(), this);
}

void Canvas::collectLive(std::vector<Canvas*>& out) {
    const std::lock_guard lock(liveMutex());
    out.insert(out.end(), live().begin(), live().end());
}

}  // namespace ui
