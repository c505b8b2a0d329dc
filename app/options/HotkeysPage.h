#pragma once

#include <cstdint>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"
#include "platform/KeyboardState.h"

// Page 5, "全局热键": the media keys, the nine definable hotkeys with their key capture, and the
// wheel hook. A hotkey that another program holds, or that the X server keeps for itself, shows
// as inactive, with a mark and a hint.
class HotkeysPage : public OptionsPage {
public:
    // Items.
    static constexpr std::int32_t kMediaSwitch = 0;
    static constexpr std::int32_t kHotkeySwitch = 1;
    static constexpr std::int32_t kWheelSwitch = 2;
    static constexpr std::int32_t kMediaCell = 10;    // + key 0..5
    static constexpr std::int32_t kEnableCell = 20;   // + row 0..5
    static constexpr std::int32_t kKeyBox = 30;       // + row 0..5
    static constexpr std::int32_t kResetButton = 40;  // + row 0..5
    // Rows 6 to 8 are shown but cannot be changed.
    static constexpr std::int32_t kRowCount = 9;
    static constexpr std::int32_t kEditableRows = 6;
    static constexpr std::int32_t kBlinkPeriod = 40;

    static constexpr OptionSwitch kMediaMaster{22, 20, 170, 1};
    static constexpr OptionSwitch kHotkeyMaster{22, 70, 170, 2};
    static constexpr OptionSwitch kWheelMaster{22, 280, 170, 3};
    static OptionSwitch MediaCell(std::int32_t i) { return {22 + 60 * i, 42, 55, 1}; }
    static OptionSwitch EnableCell(std::int32_t r) { return {22, 92 + 20 * r, 55, 2}; }
    static OptionSwitch KeyBox(std::int32_t r) { return {82, 92 + 20 * r, 235, 2}; }
    static OptionSwitch ResetButton(std::int32_t r) { return {322, 92 + 20 * r, 55, 2}; }

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
    void DestroyControls() override { capture_ = -1; }

    // A key that reached the window while this page is shown (virtual key code). Shift, Ctrl and
    // Alt alone keep the capture going; any other key ends it, and one with a name becomes the
    // row's key with the modifiers held now, when Ctrl or Alt is among them: a hotkey is taken
    // from every program, and a plain or shifted key would be taken from all typing. True when
    // the key was taken.
    bool CaptureKey(std::uint32_t vk);
    // The same with the modifiers the press came with.
    bool CaptureKey(std::uint32_t vk, const platform::ModifierKeys& held);
    // The blink counter steps while a row captures; true when the page needs a repaint.
    bool TickBlink();

    std::int32_t CaptureRow() const { return capture_; }
    std::int32_t BlinkCounter() const { return blink_; }
    // The help line for the current state.
    std::u16string_view HelpText() const;

private:
    std::int32_t capture_ = -1;
    std::int32_t blink_ = 0;
};
