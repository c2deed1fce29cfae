#include "platform/ui/PointerRouter.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiSystem.h"

#include <glm/geometric.hpp>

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

void PointerRouter::release(Held& held) {
    if (Selectable* s = held.target.get(); s && s->pressCount_ > 0) --s->pressCount_;
}

void PointerRouter::cancelAll() {
    for (auto& [id, held] : pointers_) release(held);
    pointers_.clear();
}

}  // namespace ui
