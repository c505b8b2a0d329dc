#include "app/equalizer/EqSlider.h"

#include <algorithm>
#include <cmath>

#include "app/equalizer/EqualizerWindow.h"
#include "platform/KeyboardState.h"

std::int32_t EqSlider::ValueForGain(float gainDb) {
    // Rounded, not cut: a gain of 6.0 dB read back as 5.9999 must still show at its own step.
    // A gain that is not a number shows at 0 dB.
    if (std::isnan(gainDb)) return kZeroValue;
    const float steps = std::clamp(gainDb * 10.0f, -1200.0f, 1200.0f);
    return std::clamp(kZeroValue - static_cast<std::int32_t>(std::lround(steps)), 0, kMaxValue);
}

float EqSlider::GainForValue(std::int32_t value) { return static_cast<float>(kZeroValue - value) * 0.1f; }

bool EqSlider::LButtonDown() {
    // The window offers the press to every slider in turn: only the one under the pointer takes it.
    if (hovered_ && platform::QueryModifierKeys().ctrl) {
        owner_.OnSliderZeroed(*this);
        return true;
    }
    return ScrollBar::LButtonDown();
}

void EqSlider::Wheel(std::int32_t notches) {
    if (!hovered_ || notches == 0) return;
    const std::int64_t target = std::int64_t{Value()} - std::int64_t{kWheelStep} * notches;
    SetValue(static_cast<std::int32_t>(std::clamp<std::int64_t>(target, 0, kMaxValue)), true);
}

bool EqSlider::MouseMove(std::int32_t x, std::int32_t y) {
    const bool wasHovered = hovered_;
    const bool changed = ScrollBar::MouseMove(x, y);
    if (hovered_ != wasHovered) owner_.OnSliderHoverChanged();
    return changed;
}

bool EqSlider::MouseLeave() {
    const bool wasHovered = hovered_;
    const bool changed = ScrollBar::MouseLeave();
    if (wasHovered) owner_.OnSliderHoverChanged();
    return changed;
}
