/*
 * Keeps a slider's value within its range and tells listeners when it changes. Writes go through
 * store, which reports whether the constrained value moved; setValue notifies only then. Reads
 * constrain again, so a range edited later still holds.
 */
#include "platform/ui/Slider.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ScriptGuard.h"

#include <algorithm>
#include <cmath>

namespace ui {

float Slider::constrain(float v) const {
    const float lo = std::min(minValue, maxValue);
    const float hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    // Rounding can leave the range, so the result is clamped to the whole numbers inside it: in
    // 0.2..2.6, 2.6 rounds to 3 and comes back to 2. The inner max keeps clamp's bounds in order
    // when no whole number fits.
    if (wholeNumbers) v = std::clamp(std::round(v), std::ceil(lo), std::max(std::ceil(lo), std::floor(hi)));
    return v;
}

float Slider::value() const { return constrain(value_); }

bool Slider::store(float v) {
    if (std::isnan(v)) {
        core::Log::warning("UI", "slider '" + gameObject().name() + "': a value that is not a number was refused");
        return false;
    }
    const float before = value();
    value_ = constrain(v);
    return value_ != before;
}

void Slider::setValue(float v) {
    if (store(v)) notifyValueChanged();
}

void Slider::notifyValueChanged() {
    const float now = value();
    // A copy, so a listener may change the list while it runs.
    const auto listeners = onValueChanged;
    for (const auto& listener : listeners)
        if (listener) core::ScriptGuard::run(gameObject().name(), "Slider", "onValueChanged", [&] { listener(now); });
}

void Slider::setValueWithoutNotify(float v) { store(v); }

float Slider::normalizedValue() const {
    const float range = maxValue - minValue;
    if (range == 0.0f || std::isnan(range)) return 0.0f;
    return std::clamp((value() - minValue) / range, 0.0f, 1.0f);
}

void Slider::setNormalizedValue(float normalized) {
    if (std::isnan(normalized)) normalized = 0.0f;
    // Also works for a reversed range: min 10, max 0 and 0.25 give 7.5.
    setValue(minValue + (maxValue - minValue) * std::clamp(normalized, 0.0f, 1.0f));
}

}  // namespace ui
