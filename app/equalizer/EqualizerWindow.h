#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "app/equalizer/EqSlider.h"
#include "gui/controls/PushButton.h"
#include "gui/menus/PopupMenu.h"
#include "gui/windows/FramedWindow.h"

class EqualizerLink;

// The equaliser's tool window: the preamp slider and the ten band sliders, the enable, reset and
// preset buttons, and a level meter beside the preamp. It edits the equaliser's values (EqSettings.h)
// and asks the player thread to apply them; the values reach the settings file through the
// equaliser's own settings hook. A fixed-size framed window with only a close button. One
// process-wide object (GetEqualizerWindow); its native window exists between Open and Close. UI
// thread only.
class EqualizerWindow : public FramedWindow {
public:
    static constexpr Rect kDefaultRect{340, 404, 300, 120};
    static constexpr std::int32_t kPreampIndex = 10;
    static constexpr std::int32_t kLevelMax = 55;
    static constexpr std::int32_t kClipHoldTicks = 25;

    EqualizerWindow();
    ~EqualizerWindow() override;

    // Closes first; creates the window owned by the main player (the hub while the main player has
    // no window), the buttons and the sliders at the current gains, with the switch's state and
    // the preset's caption. False when the native window cannot be made.
    bool Open();
    // Destroys the buttons, the sliders and the native window (the rectangle is kept).
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }
    // Open when closed, closed when open (the hub's menu command).
    void Toggle();
    // Closed, the rectangle back to its default, opened.
    void ResetPosition();

    // Where the apply command and the meter's queries go; null: the engine. Tests only.
    void SetLinkForTesting(EqualizerLink* link) { link_ = link; }
    EqualizerLink& Link() const;

    // The preset menu: the 23 names (id = preset + 1), the current one checked, a separator after
    // the first and after the second.
    static void BuildPresetMenu(PopupMenu& menu);
    // A choice of the preset menu: id d selects preset d - 1 and the sliders glide to it. Ids
    // outside 1..23 (nothing chosen) do nothing.
    void OnPresetChosen(std::int32_t id);

    // --- The window's operations ---------------------------------------------------------------
    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    void OnButtonClick(GuiWidget* child) override;
    void OnScroll(GuiWidget* child) override;
    void OnCloseButton() override { Close(); }
    // Fixed size: no edge resizes it.
    ResizeEdge HitTestEdge(std::int32_t, std::int32_t) override { return kEdgeNone; }

    // The sliders' reports (EqSlider).
    void OnSliderZeroed(EqSlider& slider);
    void OnSliderHoverChanged() { Invalidate(); }

    // The elements and the meter, for the window's tests and the probe.
    const EqSlider& Slider(std::int32_t index) const { return *sliders_[static_cast<std::size_t>(index)]; }
    EqSlider& Slider(std::int32_t index) { return *sliders_[static_cast<std::size_t>(index)]; }
    const PushButton& EnableButton() const { return enable_; }
    const PushButton& ResetButton() const { return reset_; }
    const PushButton& PresetButton() const { return preset_; }
    bool IsGliding() const { return gliding_; }
    std::int32_t Level() const { return level_; }
    std::int32_t ClipHold() const { return clipHold_; }
    // The slider's left edge as laid out (before the bar narrowed itself to its thickness).
    static std::int32_t SliderX(std::int32_t index);

private:
    void CreateElements();
    void DestroyElements();
    // The switch's state onto the enable button's caption and the other controls.
    void ApplyEnableState();
    void UpdatePresetCaption();
    // Step 1 and step 2 of the tick.
    void GlideSliders();
    void TickLevelMeter();
    // A manual change of one slider's gain: it becomes the user's own preset and is applied.
    void TakeManualGain(std::int32_t index, float gainDb);
    void ToggleEnabled();
    void ResetGains();
    void ShowPresetMenu();

    EqualizerLink* link_ = nullptr;
    std::array<std::unique_ptr<EqSlider>, 11> sliders_;
    PushButton enable_, reset_, preset_;
    bool gliding_ = false;
    std::int32_t level_ = 0;
    std::int32_t clipHold_ = 0;
};

// The process-wide equaliser window.
EqualizerWindow& GetEqualizerWindow();
