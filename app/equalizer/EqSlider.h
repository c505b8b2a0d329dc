#pragma once

#include <cstdint>

#include "gui/controls/ScrollBar.h"

class EqualizerWindow;

// One gain slider of the equaliser window: a vertical scroll bar over 0..240, a tenth of a dB per
// step, +12 dB at the top (0) and -12 dB at the bottom (240). Index 0-9 is a band, 10 the preamp.
// A member of the window; UI thread only.
class EqSlider : public ScrollBar {
public:
    static constexpr std::int32_t kMaxValue = 240;
    static constexpr std::int32_t kZeroValue = 120;
    // A wheel notch moves this many steps (0.5 dB).
    static constexpr std::int32_t kWheelStep = 5;

    EqSlider(EqualizerWindow& owner, std::int32_t index) : owner_(owner), index_(index) {}

    std::int32_t Index() const { return index_; }

    // The slider value that shows a gain: the nearest step, kept within 0..240.
    static std::int32_t ValueForGain(float gainDb);
    // The gain a slider value stands for.
    static float GainForValue(std::int32_t value);

    // A press with Ctrl held on the slider puts its gain back to 0 dB and goes no further.
    bool LButtonDown() override;
    // Wheeling up over the slider raises the gain by half a dB per notch.
    void Wheel(std::int32_t notches) override;
    // The hover change repaints the window (the labels beside the slider brighten).
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;

private:
    EqualizerWindow& owner_;
    std::int32_t index_;
};
