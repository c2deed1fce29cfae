#include "platform/ui/ScrollView.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cmath>

namespace ui {

float ScrollView::contentHeight() const {
    if (rowCount_ == 0) return 0.0f;
    const auto n = static_cast<float>(rowCount_);
    return n * rowHeight + (n - 1.0f) * spacing;
}

float ScrollView::maxOffset() const { return std::max(0.0f, contentHeight() - viewHeight_); }

void ScrollView::setOffset(float units) {
    if (!std::isfinite(units)) return;
    // Before the first layout the list's size is not known; layout clamps it then.
    offset_ = std::max(0.0f, rowCount_ > 0 ? std::min(units, maxOffset()) : units);
}

void ScrollView::scrollToRow(std::size_t index) {
    const float pitch = rowHeight + spacing;
    const float top = static_cast<float>(index) * pitch;
    const float bottom = top + rowHeight;
    if (top < offset_) {
        offset_ = top;
    } else if (viewHeight_ > 0.0f && bottom > offset_ + viewHeight_) {
        offset_ = bottom - viewHeight_;
    } else {
        return;
    }
    // The row may be new since the last layout; layout keeps the offset within the list.
    offset_ = std::max(0.0f, offset_);
}

void ScrollView::dragThumb(float pixels) {
    const RectTransform* t = thumb.get();
    const core::GameObject* track = t ? t->gameObject().parent() : nullptr;
    const RectTransform* trackRect = track ? track->getComponent<RectTransform>() : nullptr;
    if (!trackRect || !trackRect->laidOut() || !(trackRect->screenRect().h > 0.0f)) return;
    // The thumb covers the view's share of the track, so the list moves by the same share.
    scrollBy(pixels / trackRect->screenRect().h * contentHeight());
}

bool ScrollView::inView(const core::GameObject& row) const {
    return std::find(inView_.begin(), inView_.end(), &row) != inView_.end();
}

bool ScrollView::culls(const core::GameObject& element) {
    for (const core::GameObject* o = &element; o; o = o->parent()) {
        const core::GameObject* list = o->parent();
        if (!list) return false;
        // The view sits on the rows' parent itself or on the one above it.
        const ScrollView* view = list->getComponent<ScrollView>();
        if (!view && list->parent()) view = list->parent()->getComponent<ScrollView>();
        if (view && view->content.get() == list && !view->inView(*o)) return true;
    }
    return false;
}

ScrollView* ScrollView::around(core::GameObject& element, bool* onThumb) {
    if (onThumb) *onThumb = false;
    for (core::GameObject* o = &element; o; o = o->parent())
        if (ScrollView* view = o->getComponent<ScrollView>()) return view;
    // Not in a list: perhaps in a thumb's track, which sits beside its list.
    for (core::GameObject* o = &element; o && o->parent(); o = o->parent()) {
        for (const auto& sibling : o->parent()->children()) {
            ScrollView* view = sibling->getComponent<ScrollView>();
            const RectTransform* t = view ? view->thumb.get() : nullptr;
            if (t && t->gameObject().parent() == o) {
                if (onThumb) *onThumb = true;
                return view;
            }
        }
    }
    return nullptr;
}

}  // namespace ui
