#pragma once

#include "platform/core/ComponentOf.h"
#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiEvent.h"

#include <functional>
#include <string_view>
#include <vector>

namespace ui {

// A horizontal value control. A pointer down sets the value from the pointer's x across the
// slider's rect and fires onPointerDown; moving while down drags the value; the release fires
// onClick when the pointer stayed within kDragThreshold reference units, else onEndDrag.
class Slider : public core::ComponentOf<Slider, Selectable> {
public:
    static constexpr std::string_view kTypeName = "Slider";
    static constexpr float kDragThreshold = 8.0f;

    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;

    // Clamped to min..max (and rounded when wholeNumbers), even if the range changed since it
    // was set.
    float value() const;
    // Fires onValueChanged when the value changes. Not a number is refused with a warning.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // 0..1 across the range; 0 when the range is empty.
    float normalizedValue() const;
    void setNormalizedValue(float normalized);

    // Layout sets the fill's anchorMax.x and the handle's anchorMin.x/anchorMax.x to the
    // normalized value before laying them out.
    core::Ref<RectTransform> fillRect;
    core::Ref<RectTransform> handleRect;

    // Each listener runs inside the error guard.
    std::vector<std::function<void(float)>> onValueChanged;
    UiEvent onPointerDown;
    UiEvent onClick;
    UiEvent onEndDrag;

private:
    friend class PointerRouter;

    float constrain(float value) const;
    void notifyValueChanged();
    bool store(float value);

    float value_ = 0;
};

}  // namespace ui
