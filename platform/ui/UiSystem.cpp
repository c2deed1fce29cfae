/*
 * Keeps the laid-out canvases of an engine, answers what lies at a point of the window, and passes
 * pointer events to the router. Each layout finds the root canvases afresh, has them laid out and
 * keeps handles to their graphics in draw order, which hit tests walk backwards so that the
 * topmost graphic wins. Pointer calls merely queue; input lays out once and then delivers the
 * batch. Between layouts the questions are answered from the last rects, with a fresh check that
 * the objects are still there and active.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TapThrough.h"
#include "platform/ui/UiLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ui {
namespace {

bool isRootCanvas(const Canvas& c) {
    const core::GameObject* parent = c.gameObject().parent();
    return !parent || !parent->getComponentInParent<Canvas>();
}

bool finitePoint(glm::vec2 p) { return std::isfinite(p.x) && std::isfinite(p.y); }

// Whether a RectMask at or above the element, within its canvas, cuts the point away.
bool maskedOut(const core::GameObject& element, glm::vec2 point) {
    for (const core::GameObject* o = &element; o; o = o->parent()) {
        if (o->getComponent<RectMask>())
            if (const RectTransform* rt = o->getComponent<RectTransform>();
                rt && rt->laidOut() && !rt->screenRect().contains(point))
                return true;
        // Tested after the mask, so a RectMask on the root canvas's own object still counts and
        // one above it does not.
        if (o->getComponent<Canvas>() && isRootCanvas(*o->getComponent<Canvas>())) break;
    }
    return false;
}

}  // namespace

UiSystem::UiSystem(core::Engine& engine) : engine_(engine) {}

void UiSystem::setScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        core::Log::warning("UI", "screen size " + std::to_string(width) + " x " + std::to_string(height) +
                                     " is too small; using at least 1 x 1");
    }
    screen_ = {std::max(width, 1), std::max(height, 1)};
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    for (const LaidOut& l : laidOut_) {
        Canvas* c = l.canvas.get();
        if (!c || !c->enabled() || !c->gameObject().activeInHierarchy()) continue;
        if (c->renderMode == Canvas::RenderMode::Camera) {
            const core::GameObject* cam = c->cameraObject.get();
            if (!cam) {
                // Hit tests come through here as well as drawing, so the flag keeps this to one
                // warning for each canvas.
                if (!c->warnedNoCamera_) {
                    c->warnedNoCamera_ = true;
                    core::Log::warning("UI", "canvas '" + c->gameObject().name() +
                                                 "' draws with a camera but has no camera object; it is not drawn");
                }
                continue;
            }
            if (!cam->activeInHierarchy()) continue;
        }
        out.push_back(c);
    }
    // Camera canvases come first and so lie beneath the others: one with sortingOrder 10 is still
    // under a screen canvas with 0. The sort is stable, so canvases of equal order keep the scene
    // and tree order of the layout.
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        const bool aCam = a->renderMode == Canvas::RenderMode::Camera;
        const bool bCam = b->renderMode == Canvas::RenderMode::Camera;
        if (aCam != bCam) return aCam;
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

// Collects the live, enabled canvases of the loaded scenes that have no other canvas above them,
// then sorts them by their place in the scenes.
void UiSystem::findRootCanvases() {
    live_ = Canvas::List::of(engine_).members();
    const std::vector<core::Scene*> scenes = engine_.scenes().loaded();
    std::size_t found = 0;
    for (Canvas* c : live_) {
        if (c->isDestroyed() || !c->enabled()) continue;
        core::GameObject& object = c->gameObject();
        if (&object.engine() != &engine_ || !object.activeInHierarchy()) continue;
        const auto scene = std::find(scenes.begin(), scenes.end(), object.scene());
        if (scene == scenes.end() || !*scene) continue;
        // The first canvas on its object speaks for it, and one inside another canvas's tree is
        // laid out as part of that canvas.
        if (UiLayout::canvasOn(object) != c) continue;
        bool nested = false;
        // canvasOn does not ask whether a canvas is enabled, so a disabled one above still makes
        // this one nested.
        for (const core::GameObject* o = object.parent(); o && !nested; o = o->parent())
            nested = UiLayout::canvasOn(*o);
        if (nested) continue;
        // Entries of the last call are overwritten so that their order vectors keep their memory;
        // the resize below drops any left over.
        if (roots_.size() <= found) roots_.emplace_back();
        Candidate& candidate = roots_[found++];
        candidate.canvas = c;
        candidate.order.clear();
        // Builds the path from the bottom up, to be reversed below. Sibling index 2 under a root
        // object at index 1 in scene 0 gives {0, 1, 2}, which sorts after {0, 1} and before {0,
        // 2}, as in a walk of the tree.
        for (const core::GameObject* o = &object; o; o = o->parent()) candidate.order.push_back(o->siblingIndex());
        candidate.order.push_back(static_cast<std::size_t>(scene - scenes.begin()));
        std::reverse(candidate.order.begin(), candidate.order.end());
    }
    roots_.resize(found);
    std::sort(roots_.begin(), roots_.end(), [](const Candidate& a, const Candidate& b) { return a.order < b.order; });
}

void UiSystem::layoutNow() {
    findRootCanvases();
    lastLayoutCount_ = 0;
    laidOut_.resize(roots_.size());
    for (std::size_t i = 0; i < roots_.size(); ++i) {
        Canvas& c = *roots_[i].canvas;
        LaidOut& l = laidOut_[i];
        // Slots go by position, so a canvas that appears or moves in the order may land in a slot
        // that held another. The serial shows this even if the new canvas has the old one's
        // address, and the stale handles are dropped.
        if (l.serial != c.serial_) {
            l.canvas = c;
            l.serial = c.serial_;
            l.drawOrder.clear();
            l.drawOrderFrom.clear();
        }
        lastLayoutCount_ += UiLayout::layoutCanvas(c, screen_, l.scratch);
        // Weak handles cost a count each, so they are made again only when the graphics changed.
        if (l.scratch.drawn != l.drawOrderFrom) {
            l.drawOrder.clear();
            for (const UiLayout::Drawn& d : l.scratch.drawn) l.drawOrder.emplace_back(*d.graphic);
            l.drawOrderFrom = l.scratch.drawn;
        }
    }
}

core::GameObject* UiSystem::hitTest(glm::vec2 point) const {
    if (!finitePoint(point)) return nullptr;
    const std::vector<Canvas*> canvases = canvasesInDrawOrder();
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        auto l = std::find_if(laidOut_.begin(), laidOut_.end(), [&](const LaidOut& x) { return x.canvas.get() == *c; });
        // An opening lets the point through this canvas alone; the canvases beneath are still
        // tested.
        if (passesThrough(**c, point)) continue;
        if (l == laidOut_.end()) continue;
        for (auto it = l->drawOrder.rbegin(); it != l->drawOrder.rend(); ++it) {
            const Graphic* g = it->get();
            // Hidden or switched off since the layout: not there to hit.
            if (!g || !g->enabled() || !g->raycastTarget || !g->gameObject().activeInHierarchy()) continue;
            if (g->hitTest(point) && !maskedOut(g->gameObject(), point)) return &g->gameObject();
        }
    }
    return nullptr;
}

bool UiSystem::passesThrough(const Canvas& canvas, glm::vec2 point) const {
    const TapThrough* through = canvas.gameObject().getComponent<TapThrough>();
    if (!through) return false;
    for (const core::Ref<core::GameObject>& opening : through->openings) {
        const core::GameObject* o = opening.get();
        if (!o) continue;
        // An opening that is hidden or scrolled out of view has no rect, so it lets nothing
        // through.
        if (const std::optional<Rect> r = rectOf(*o); r && r->contains(point)) return true;
    }
    return false;
}

// Climbs from the graphic that was hit to the nearest control, so a tap on an icon inside a button
// finds the button. The search does not go above the root canvas.
Selectable* UiSystem::controlAt(core::GameObject& object) {
    for (core::GameObject* o = &object; o; o = o->parent()) {
        if (Selectable* s = o->getComponent<Selectable>()) return s;
        if (o->getComponent<Canvas>() && isRootCanvas(*o->getComponent<Canvas>())) break;
    }
    return nullptr;
}

std::optional<Rect> UiSystem::rectOf(const core::GameObject& element) const {
    if (element.isDestroyed() || !element.activeInHierarchy()) return std::nullopt;
    // Its rect is the one it had when it was last in view.
    if (ScrollView::culls(element)) return std::nullopt;
    // The nearest RectTransform at or above the element answers, since layout gives an element
    // without one its parent's frame. If that rect was never laid out there is no answer, and the
    // search goes no higher.
    for (const core::GameObject* o = &element; o; o = o->parent()) {
        if (const RectTransform* rt = o->getComponent<RectTransform>())
            return rt->laidOut() ? std::optional<Rect>(rt->screenRect()) : std::nullopt;
        if (const Canvas* c = o->getComponent<Canvas>(); c && isRootCanvas(*c))
            return Rect{0, 0, static_cast<float>(screen_.x), static_cast<float>(screen_.y)};
    }
    return std::nullopt;
}

void UiSystem::queue(PointerAction action, glm::vec2 point, int pointer, float notches) {
    if (!finitePoint(point)) {
        core::Log::warning("UI", "a pointer event at a point that is not a number was dropped");
        return;
    }
    queue_.push_back(PointerEvent{action, point, pointer, notches});
}

void UiSystem::pointerDown(glm::vec2 point, int pointer) { queue(PointerAction::Down, point, pointer); }
void UiSystem::pointerMove(glm::vec2 point, int pointer) { queue(PointerAction::Move, point, pointer); }
void UiSystem::pointerUp(glm::vec2 point, int pointer) { queue(PointerAction::Up, point, pointer); }

void UiSystem::wheel(glm::vec2 point, float notches) {
    if (!std::isfinite(notches)) return;
    // The 0 just fills the pointer field; the router is not given it for a wheel event.
    queue(PointerAction::Wheel, point, 0, notches);
}

// Queues a down and an up at the element's centre under a pointer number of its own. The events
// carry the point and not the element, so true means that the press was queued, not that this
// element received it.
bool UiSystem::press(core::GameObject& element) {
    const std::optional<Rect> rect = rectOf(element);
    if (!rect) return false;
    queue(PointerAction::Down, rect->center(), kPressPointer);
    queue(PointerAction::Up, rect->center(), kPressPointer);
    return true;
}

void UiSystem::input(core::Engine& /*engine*/) {
    if (queue_.empty()) return;
    // Rects match what the last frame showed, and exist for a scene built since.
    layoutNow();
    // Listeners may queue more events; those wait for the next frame.
    std::vector<PointerEvent> events;
    // Swapping empties queue_ before the first delivery, so an event queued by a listener cannot
    // disturb the vector being walked.
    events.swap(queue_);
    for (const PointerEvent& e : events) {
        switch (e.action) {
        case PointerAction::Down: router_.down(e.point, e.pointer); break;
        case PointerAction::Move: router_.move(e.point, e.pointer); break;
        case PointerAction::Up: router_.up(e.point, e.pointer); break;
        case PointerAction::Wheel: router_.wheel(e.point, e.notches); break;
        }
    }
}

void UiSystem::layout(core::Engine& /*engine*/) { layoutNow(); }

// Events still in queue_ are kept; the next input delivers them after a fresh layout.
void UiSystem::sceneLoaded(core::Engine& /*engine*/) { router_.cancelAll(); }

}  // namespace ui
