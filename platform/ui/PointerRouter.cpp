#include "platform/ui/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace ui {
namespace {

bool usable(const Selectable& s) {
    return s.interactable && s.enabled() && !s.isDestroyed() && s.gameObject().activeInHierarchy();
}

float pixelsPerUnit(const Selectable& s) {
    const RectTransform* rt = s.gameObject().getComponentInParent<RectTransform>();
    const Canvas* canvas = rt ? rt->canvas() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}

}  // namespace

void PointerRouter::down(glm::vec2 point, int pointer) {
    // A second down on a held pointer means its up was lost: let go without clicking.
    if (auto it = pointers_.find(pointer); it != pointers_.end()) {
        release(it->second);
        pointers_.erase(it);
    }
    Held held;
    held.start = point;
    core::GameObject* hit = ui_.hitTest(point);
    Selectable* control = hit ? UiSystem::controlAt(*hit) : nullptr;
    // A control that cannot react still takes the tap, so nothing beneath it gets it.
    if (control && usable(*control)) {
        held.target = control;
        ++control->pressCount_;
    }
    Slider* slider = dynamic_cast<Slider*>(held.target.get());
    held.lastY = point.y;
    // A slider keeps its drag; anything else in a list may turn into a scroll.
    if (hit && !slider) held.scroll = ScrollView::around(*hit, &held.onThumb);
    pointers_[pointer] = std::move(held);
    if (!slider) return;
    // The down's listeners see the new value and run before its change is announced, so a
    // seek bar can begin its gesture before the first change arrives.
    const float before = slider->value();
    if (auto rect = ui_.rectOf(slider->gameObject()); rect && rect->w > 0)
        slider->setValueWithoutNotify(slider->minValue + (slider->maxValue - slider->minValue) *
                                                             glm::clamp((point.x - rect->x) / rect->w, 0.0f, 1.0f));
    slider->onPointerDown.invoke(slider->gameObject());
    if (!slider->isDestroyed() && slider->value() != before) slider->notifyValueChanged();
}

void PointerRouter::move(glm::vec2 point, int pointer) {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    Held& held = it->second;
    if (ScrollView* view = held.scroll.get()) {
        scroll(held, *view, point);
        return;
    }
    Slider* slider = dynamic_cast<Slider*>(held.target.get());
    if (!slider || !usable(*slider)) return;
    if (!held.dragged && glm::distance(point, held.start) >= Slider::kDragThreshold * pixelsPerUnit(*slider))
        held.dragged = true;
    if (!held.dragged) return;
    if (auto rect = ui_.rectOf(slider->gameObject()); rect && rect->w > 0)
        slider->setNormalizedValue((point.x - rect->x) / rect->w);
}

void PointerRouter::up(glm::vec2 point, int pointer) {
    auto it = pointers_.find(pointer);
    if (it == pointers_.end()) return;
    // Moves a listener may cause (a scene load, another press) must not touch this entry.
    Held held = std::move(it->second);
    pointers_.erase(it);
    if (ScrollView* view = held.scroll.get()) scroll(held, *view, point);
    Selectable* target = held.target.get();
    if (!target) return;
    release(held);
    if (!usable(*target)) return;
    if (Button* button = dynamic_cast<Button*>(target)) {
        if (auto rect = ui_.rectOf(button->gameObject()); rect && rect->contains(point)) button->click();
        return;
    }
    if (Slider* slider = dynamic_cast<Slider*>(target)) {
        // An up far from the down is a drag even when no move arrived in between.
        if (!held.dragged && glm::distance(point, held.start) >= Slider::kDragThreshold * pixelsPerUnit(*slider))
            held.dragged = true;
        if (held.dragged) {
            if (auto rect = ui_.rectOf(slider->gameObject()); rect && rect->w > 0)
                slider->setNormalizedValue((point.x - rect->x) / rect->w);
            if (!slider->isDestroyed()) slider->onEndDrag.invoke(slider->gameObject());
        } else {
            slider->onClick.invoke(slider->gameObject());
        }
    }
}

void PointerRouter::scroll(Held& held, ScrollView& view, glm::vec2 point) {
    if (!held.scrolling) {
        // On the thumb's track the pointer drags the thumb at once; in the list, a press stays
        // a press until the pointer has clearly moved up or down.
        if (!held.onThumb && std::abs(point.y - held.start.y) < Slider::kDragThreshold * view.pixelsPerUnit()) return;
        held.scrolling = true;
        // The press turned into a scroll: the control under it is let go without a click.
        release(held);
        held.target = nullptr;
    }
    const float dy = point.y - held.lastY;
    held.lastY = point.y;
    if (held.onThumb) view.dragThumb(dy);
    else view.scrollBy(-dy / view.pixelsPerUnit());
}

void PointerRouter::wheel(glm::vec2 point, float notches) {
    core::GameObject* hit = ui_.hitTest(point);
    if (ScrollView* view = hit ? ScrollView::around(*hit) : nullptr) view->scrollBy(-notches * view->wheelStep);
}

void PointerRouter::release(Held& held) {
    if (Selectable* s = held.target.get(); s && s->pressCount_ > 0) --s->pressCount_;
}

void PointerRouter::cancelAll() {
    for (auto& [id, held] : pointers_) release(held);
    pointers_.clear();
}

}  // namespace ui
