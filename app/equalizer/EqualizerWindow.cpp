/*
 * Runs the equaliser window: gain sliders, three buttons and a level meter over settings that are
 * kept by the engine, not here. A user's change goes into those settings first and then to the
 * player thread through the link. Presets and resets do not place the sliders themselves: they
 * raise a flag, and the ticks bring each slider step by step to its stored gain. Opening creates
 * the native window before the elements in it, and closing takes them down the other way round.
 */
#include "app/equalizer/EqualizerWindow.h"

#include <algorithm>
#include <cstdlib>

#include "app/equalizer/EqualizerLink.h"
#include "app/hub/AppMessageWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "engine/eq/EqPresets.h"
#include "engine/eq/EqSettings.h"
#include "gui/menus/TrackPopupMenu.h"
#include "platform/window/NativeWindow.h"

namespace {

constexpr const char* kTitle = "均衡器";
constexpr std::int32_t kSliderY = 5;
constexpr std::int32_t kSliderW = 20;
constexpr std::int32_t kSliderH = 71;
constexpr std::int32_t kButtonH = 26;

}  // namespace

EqualizerWindow::EqualizerWindow() {
    x_ = kDefaultRect.x;
    y_ = kDefaultRect.y;
    w_ = kDefaultRect.w;
    h_ = kDefaultRect.h;
    // Equal limits and no resize edges keep the window at one size, which the fixed positions in
    // CreateElements count on.
    SetMinSize(kDefaultRect.w, kDefaultRect.h);
    SetMaxSize(kDefaultRect.w, kDefaultRect.h);
    SetResizeEdges(kEdgeNone);
    SetCaptionButtons(kCaptionClose);
    // The slider objects are made once, one for each index up to and including the preamp, and
    // outlive every Close. Other methods use them without a null test.
    for (std::int32_t i = 0; i <= kPreampIndex; ++i)
        sliders_[static_cast<std::size_t>(i)] = std::make_unique<EqSlider>(*this, i);
}

EqualizerWindow::~EqualizerWindow() { Close(); }

EqualizerLink& EqualizerWindow::Link() const { return link_ ? *link_ : EngineEqualizerLink(); }

std::int32_t EqualizerWindow::SliderX(std::int32_t index) {
    // The preamp stands apart at 20; the bands follow from 80 in steps of 20, so band 9 is at 260.
    return index == kPreampIndex ? 20 : 80 + kSliderW * index;
}

bool EqualizerWindow::Open() {
    // Makes opening an already open window a fresh start.
    Close();
    const platform::WindowHandle player = GetMainPlayerWindow().Hwnd();
    const platform::WindowHandle owner = player != platform::kNoWindow ? player : AppMessageWindow::Handle();
    if (!FramedWindow::Create(owner)) return false;
    CreateElements();
    // Must follow CreateElements, which enables every slider and leaves the switch button without
    // a caption.
    ApplyEnableState();
    UpdatePresetCaption();
    platform::SetNativeWindowTitle(Hwnd(), kTitle);
    Invalidate();
    return true;
}

void EqualizerWindow::Close() {
    DestroyElements();
    Destroy();
}

void EqualizerWindow::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

void EqualizerWindow::ResetPosition() {
    Close();
    SetBounds(kDefaultRect.x, kDefaultRect.y, kDefaultRect.w, kDefaultRect.h);
    Open();
}

void EqualizerWindow::CreateElements() {
    // Puts the middle of the buttons 20 above the bottom edge.
    const std::int32_t buttonY = h_ - 20 - kButtonH / 2;
    enable_.SetBounds(10, buttonY, 80, kButtonH);
    enable_.Create(this);
    reset_.SetBounds(90, buttonY, 80, kButtonH);
    reset_.SetCaption(u"重置");
    reset_.Create(this);
    preset_.SetBounds(170, buttonY, 120, kButtonH);
    preset_.ShowDropArrow();
    preset_.Create(this);

    for (std::int32_t i = 0; i <= kPreampIndex; ++i) {
        EqSlider& slider = Slider(i);
        slider.SetThickness(17);
        slider.SetTrackWidth(5);
        slider.SetKnobSize(7);
        // The range is set while the slider has no parent, so that no change is reported.
        slider.Detach();
        slider.SetRange(0, EqSlider::kMaxValue);
        slider.SetBounds(SliderX(i), kSliderY, kSliderW, kSliderH);
        slider.Enable();
        slider.Create(false, ScrollBar::kTrackRing, this, ScrollBar::kKnobGlowDisc, true);
        slider.SetValue(EqSlider::ValueForGain(GetEqCurrentGain(i)), false);
    }
    gliding_ = false;
    level_ = 0;
    clipHold_ = 0;
}

void EqualizerWindow::DestroyElements() {
    for (PushButton* b : {&enable_, &reset_, &preset_}) b->Destroy();
    for (auto& slider : sliders_) slider->Destroy();
}

void EqualizerWindow::ApplyEnableState() {
    const bool on = IsEqEnabled();
    // The caption names what a press will do, not the present state. With the equaliser off, this
    // button is the one control left enabled.
    enable_.SetCaption(on ? u"禁用" : u"启用");
    for (auto& slider : sliders_) {
        if (on)
            slider->Enable();
        else
            slider->Disable();
    }
    for (PushButton* b : {&reset_, &preset_}) {
        if (on)
            b->Enable();
        else
            b->Disable();
    }
}

void EqualizerWindow::UpdatePresetCaption() { preset_.SetCaption(GetCurrentEqPresetName()); }

// --- Events -------------------------------------------------------------------------------------

void EqualizerWindow::OnButtonClick(GuiWidget* child) {
    if (child == &enable_)
        ToggleEnabled();
    else if (child == &reset_)
        ResetGains();
    else if (child == &preset_)
        ShowPresetMenu();
}

void EqualizerWindow::ToggleEnabled() {
    SetEqEnabled(!IsEqEnabled());
    // The setting is changed before this call, because the player thread applies whatever is
    // current.
    Link().ApplyEq();
    ApplyEnableState();
    Invalidate();
}

void EqualizerWindow::ResetGains() {
    for (std::int32_t i = 0; i <= kPreampIndex; ++i) SetEqCurrentGain(i, 0.0f);
    SetEqUserRow(EqPresetRow{});
    TakeEqPreset(0);
    Link().ApplyEq();
    UpdatePresetCaption();
    // The gains are already zero here; the flag lets the sliders travel there over the next ticks.
    gliding_ = true;
}

void EqualizerWindow::BuildPresetMenu(PopupMenu& menu) {
    menu.Clear();
    const std::int32_t current = GetCurrentEqPreset();
    for (std::int32_t i = 0; i < kEqPresetCount; ++i) {
        MenuItem item;
        item.text = GetEqPresetName(i);
        // Ids are the preset index plus one, and OnPresetChosen takes the one off again: id 3 is
        // preset 2, while id 0 would become -1.
        item.id = i + 1;
        item.checkMark = i == current;
        AppendMenuItem(menu, item);
        if (i < 2) AppendMenuItem(menu, MenuItem{});
    }
}

void EqualizerWindow::ShowPresetMenu() {
    PopupMenu menu;
    BuildPresetMenu(menu);
    const std::int32_t chosen =
        TrackPopupMenu(menu, x_ + preset_.GetX() + 4, y_ + preset_.GetY() + 4, Hwnd(), platform::kNoWindow);
    OnPresetChosen(chosen);
}

void EqualizerWindow::OnPresetChosen(std::int32_t id) {
    // Asked again here because the window may have closed while the menu was up.
    if (!IsOpen() || !TakeEqPreset(id - 1)) return;
    Link().ApplyEq();
    UpdatePresetCaption();
    gliding_ = true;
}

void EqualizerWindow::OnScroll(GuiWidget* child) {
    for (auto& slider : sliders_) {
        if (slider.get() != child) continue;
        // A slider at 100 stands for (120 - 100) * 0.1, or 2 dB.
        TakeManualGain(slider->Index(), EqSlider::GainForValue(slider->Value()));
        return;
    }
}

void EqualizerWindow::OnSliderZeroed(EqSlider& slider) {
    TakeManualGain(slider.Index(), 0.0f);
    // Unlike after a drag, the slider is not yet at the new gain, so it has to glide to the
    // middle.
    gliding_ = true;
}

void EqualizerWindow::TakeManualGain(std::int32_t index, float gainDb) {
    // The gain is stored first, so that the save and the player thread both see it; the caption is
    // read after the save, which can change the current preset.
    SetEqCurrentGain(index, gainDb);
    SaveEqAsCustom();
    UpdatePresetCaption();
    Link().ApplyEq();
}

// --- Tick ---------------------------------------------------------------------------------------

void EqualizerWindow::Tick(bool force) {
    if (IsOpen()) {
        GlideSliders();
        TickLevelMeter();
    }
    FramedWindow::Tick(force);
}

void EqualizerWindow::GlideSliders() {
    if (!gliding_) return;
    // Cleared first and raised again by each slider that moved, so the glide ends with the first
    // tick in which none did.
    gliding_ = false;
    for (auto& slider : sliders_) {
        const std::int32_t target = EqSlider::ValueForGain(GetEqCurrentGain(slider->Index()));
        const std::int32_t value = slider->Value();
        if (value == target) continue;
        const std::int32_t gap = std::abs(value - target);
        // Fast at first, then slower: a gap of 40 shrinks to 25, 14, 6 and 0. The added 5 keeps
        // small gaps moving, and the minimum prevents overshooting the target.
        const std::int32_t step = std::min(gap, gap / 4 + 5);
        slider->SetValue(value < target ? value + step : value - step, false);
        // A disabled slider keeps its value; it must not keep the glide going for ever.
        if (slider->Value() != value) gliding_ = true;
    }
}

void EqualizerWindow::TickLevelMeter() {
    // When nothing plays the peak counts as 0, so the meter sinks one step a tick and does not
    // drop at once.
    const float peak = Link().IsPlayingOrStarting() ? Link().VisualPeak() : 0.0f;
    const std::int32_t oldLevel = level_;
    const std::int32_t oldHold = clipHold_;
    level_ = std::max(0, level_ - 1);
    clipHold_ = std::max(0, clipHold_ - 1);
    std::int32_t d = 0;
    // Full scale is clipping: a peak of exactly 1.0 holds the red bar as well as one above it.
    if (peak >= 1.0f) {
        clipHold_ = kClipHoldTicks;
        d = kLevelMax;
    } else if (peak > 0.0f) {
        d = std::min(kLevelMax, static_cast<std::int32_t>(peak * static_cast<float>(kLevelMax)));
    }
    // Rises at once but falls slowly: from level 10, a peak worth 4 shows 9.
    level_ = std::max(level_, d);
    // The preamp slider is redrawn only on a change, so a meter resting at 0 costs no drawing.
    if (level_ != oldLevel || clipHold_ != oldHold) Slider(kPreampIndex).Redraw();
}

EqualizerWindow& GetEqualizerWindow() {
    // Kept to the very end of the process, like the player windows: destroyed among the
    // exit-time destructors it would reach into the toolkit's registries (ticks, docking),
    // which may be gone by then. The run loop closes its native window before the program ends.
    static EqualizerWindow* const window = new EqualizerWindow();
    return *window;
}
