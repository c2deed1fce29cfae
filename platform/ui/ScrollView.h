#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace core {
class GameObject;
}

namespace ui {

class UiLayout;

// A list that scrolls inside its object's rect. The shown children of `content` (a child of
// its object, or the object itself) are rows of
// rowHeight, stacked down from the top with `spacing` between them; the view places them
// itself. Layout visits only the rows that reach into the rect, so rows out of view cost
// nothing per frame: they are not placed, drawn or hit. The wheel, a drag on the list and a
// drag on the thumb scroll it (UiSystem routes them); `thumb`, when set, is anchored to show
// which part of the list is in view and is hidden while everything fits.
class ScrollView : public core::ComponentOf<ScrollView> {
public:
    static constexpr std::string_view kTypeName = "ScrollView";

    core::Ref<core::GameObject> content;
    // Reference units.
    float rowHeight = 70.0f;
    float spacing = 0.0f;
    // Reference units per wheel notch.
    float wheelStep = 150.0f;
    // Optional; its parent is the scroll bar's track.
    core::Ref<RectTransform> thumb;

    // Reference units from the top of the first row to the top of the view; kept within the
    // list at every layout.
    float offset() const { return offset_; }
    void setOffset(float units);
    void scrollBy(float units) { setOffset(offset_ + units); }
    // Moves as little as needed to show the whole row at `index` of the shown rows.
    void scrollToRow(std::size_t index);
    // Moves the thumb by `pixels` (window pixels, +y down) along its track.
    void dragThumb(float pixels);

    // From the last layout: the shown rows, the list's and the view's heights (reference units).
    std::size_t rowCount() const { return rowCount_; }
    float contentHeight() const;
    float viewHeight() const { return viewHeight_; }
    // Window pixels per reference unit in the list.
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The rows that layout visited, top first (compared, never followed: a row may be gone
    // since), and where they sit among content's children: positions [first, end).
    const std::vector<const core::GameObject*>& rowsInView() const { return inView_; }
    std::size_t firstChildInView() const { return firstChild_; }
    std::size_t endChildInView() const { return endChild_; }
    bool inView(const core::GameObject& row) const;

    // Whether `element` sits in a row that a scroll view left out of its last layout.
    static bool culls(const core::GameObject& element);
    // The scroll view that a pointer on `element` scrolls: one on it or above it, or the one
    // whose thumb track it is in. *onThumb says which.
    static ScrollView* around(core::GameObject& element, bool* onThumb = nullptr);

private:
    friend class UiLayout;

    float maxOffset() const;

    float offset_ = 0.0f;
    float viewHeight_ = 0.0f;
    float pixelsPerUnit_ = 1.0f;
    std::size_t rowCount_ = 0;
    std::vector<const core::GameObject*> inView_;
    std::size_t firstChild_ = 0;
    std::size_t endChild_ = 0;
    // Layout's scratch: positions of the shown rows among content's children.
    std::vector<std::size_t> shown_;
};

}  // namespace ui
