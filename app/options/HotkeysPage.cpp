/*
 * Edits the global media keys, hotkeys and mouse wheel switch, and records a new key combination
 * for a hotkey row. HitTest gives item numbers, Click acts on them, and Draw asks for the current
 * state again on every call. Clicking a key box starts a capture: capture_ holds the row,
 * CaptureKey takes key presses until one that is not a bare modifier ends it, and TickBlink moves
 * the sweep that Draw shows meanwhile. A further click also ends the capture.
 */
#include "app/options/HotkeysPage.h"

#include "app/options/OptionsLinks.h"
#include "app/skins/PlayerSkin.h"
#include "core/settings/SettingsStore.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/Theme.h"
#include "platform/KeyboardState.h"

namespace {

constexpr std::u16string_view kMediaNames[kMediaKeyCount] = {
    u"播放 / 暂停 (多媒体键盘)", u"上一首 (多媒体键盘)", u"下一首 (多媒体键盘)",
    u"静音 (多媒体键盘)",        u"音量降低 (多媒体键盘)", u"音量增高 (多媒体键盘)"};
// The first six follow the order of kMediaNames, so DrawActionIcon serves media key i and hotkey
// row i alike.
constexpr std::u16string_view kActionNames[HotkeysPage::kRowCount] = {
    u"播放 / 暂停", u"上一首", u"下一首", u"静音", u"音量降低", u"音量增高", u"分享", u"喜爱", u"不再播放"};
constexpr std::u16string_view kInactiveMark = u" (被占用)";
constexpr std::u16string_view kInactiveHelp = u"此热键已被其它程序占用, 未能生效; 请换一个组合键";
constexpr std::u16string_view kReservedHelp = u"此热键由系统保留 (切换控制台), 未能生效; 请换一个组合键";

// Windows virtual-key numbers; Menu is the Alt key.
constexpr std::uint32_t kVkShift = 16;
constexpr std::uint32_t kVkControl = 17;
constexpr std::uint32_t kVkMenu = 18;

bool InRange(std::int32_t v, std::int32_t lo, std::int32_t hi) { return v >= lo && v <= hi; }

// The action's icon from ICON15: the play-pause pair, previous, then a cell per action.
void DrawActionIcon(Surface& canvas, std::int32_t d, std::int32_t x, std::int32_t y, bool enabled) {
    Surface& sheet = Skin::Icon15();
    const auto one = [&](std::int32_t sx, std::int32_t sy, std::int32_t dx) {
        CellScope cell(sheet, Rect{sx, sy, 15, 15});
        if (cell.active()) canvas.DrawSurfaceAlpha(sheet, dx, y, enabled ? 0xFF : 0x50);
    };
    // The pair uses the sheet cells at 15 and 30, and previous the one at 0 before them.
    if (d == 0) {
        one(15, 30, x);
        one(30, 30, x + 15);
    } else if (d == 1) {
        one(0, 30, x);
    } else if (d <= 6) {
        // Action 2 is at 45, right after the pair, and action 6 at 105; the last two, at 120 and
        // 135, lie one sheet row higher.
        one(15 * d + 15, 30, x);
    } else {
        one(15 * d + 15, 15, x);
    }
}

}  // namespace

std::int32_t HotkeysPage::HitTest(std::int32_t x, std::int32_t y) const {
    if (InRange(x, 22, 191)) {
        if (InRange(y, 20, 34)) return kMediaSwitch;
        if (InRange(y, 70, 84)) return kHotkeySwitch;
        if (InRange(y, 280, 294)) return kWheelSwitch;
    }
    // With their master switch off the media cells cannot be hit, and Draw shows them disabled.
    if (Links().areMediaKeysEnabled() && x >= 22 && InRange(y, 42, 56)) {
        const std::int32_t i = (x - 22) / 60;
        if (i < kMediaKeyCount && (x - 22) % 60 <= 54) return kMediaCell + i;
    }
    if (Links().areHotkeysEnabled() && y >= 92 && (y - 92) % 20 <= 14) {
        // Rows are 15 high at a step of 20: y = 135 gives row 2 with remainder 3, so x = 100 there
        // means kKeyBox + 2. Rows from kEditableRows on are drawn but cannot be hit.
        const std::int32_t r = (y - 92) / 20;
        if (r < kEditableRows) {
            if (InRange(x, 22, 76)) return kEnableCell + r;
            if (InRange(x, 82, 316)) return kKeyBox + r;
            // A row at its default has no reset button; Draw leaves it out by the same test.
            if (InRange(x, 322, 376) && !Links().isDefaultHotkey(r)) return kResetButton + r;
        }
    }
    return -1;
}

void HotkeysPage::Click(std::int32_t item) {
    // Any click ends a capture first.
    capture_ = -1;
    if (item == kMediaSwitch) {
        Links().setMediaKeysEnabled(!Links().areMediaKeysEnabled());
    } else if (item == kHotkeySwitch) {
        Links().setHotkeysEnabled(!Links().areHotkeysEnabled());
    } else if (item == kWheelSwitch) {
        SetMouseWheelHook(!IsMouseWheelHookEnabled());
    } else if (InRange(item, kMediaCell, kMediaCell + kMediaKeyCount - 1)) {
        Links().setMediaKeyEnabled(item - kMediaCell, !Links().isMediaKeyEnabled(item - kMediaCell));
    } else if (InRange(item, kEnableCell, kEnableCell + kEditableRows - 1)) {
        Links().setHotkeyEnabled(item - kEnableCell, !Links().isHotkeyEnabled(item - kEnableCell));
    } else if (InRange(item, kKeyBox, kKeyBox + kEditableRows - 1)) {
        capture_ = item - kKeyBox;
        // Starts the sweep at the left edge of the box for each new capture.
        blink_ = 0;
    } else if (InRange(item, kResetButton, kResetButton + kEditableRows - 1)) {
        Links().resetHotkey(item - kResetButton);
    }
}

// Uses the modifiers held at this moment; the other overload gets them from its caller.
bool HotkeysPage::CaptureKey(std::uint32_t vk) { return CaptureKey(vk, platform::QueryModifierKeys()); }

// Returns true when a capture took the key, even if the key then changes nothing, and false when
// no capture is running.
bool HotkeysPage::CaptureKey(std::uint32_t vk, const platform::ModifierKeys& held) {
    if (capture_ < 0) return false;
    // A bare modifier keeps the capture open, waiting for the key that completes the combination.
    if (vk == kVkShift || vk == kVkControl || vk == kVkMenu) return true;
    const std::int32_t row = capture_;
    capture_ = -1;
    // Ctrl with K (75) becomes 75 | kKeyCtrl. K alone or with Shift only ends the capture and sets
    // nothing.
    KeyCombination combination = static_cast<KeyCombination>(vk & 0xFFFFu);
    if (held.ctrl) combination |= kKeyCtrl;
    if (held.alt) combination |= kKeyAlt;
    if (held.shift) combination |= kKeyShift;
    // A key without a name (Escape among them), or one without Ctrl and Alt, leaves the row as
    // it was.
    if ((held.ctrl || held.alt) && Links().keyCombinationName(combination)) Links().setHotkey(row, combination);
    Changed();
    return true;
}

// Steps blink_ from 0 to kBlinkPeriod - 1 and wraps, so the sweep starts inside the box; returns
// false when no capture needs the animation.
bool HotkeysPage::TickBlink() {
    if (capture_ < 0) return false;
    blink_ = blink_ + 1 >= kBlinkPeriod ? 0 : blink_ + 1;
    return true;
}

// A running capture takes precedence over the hovered item. For a key box, a warning appears only
// when the row is enabled yet not active, and a reserved key is then told apart from one in use
// elsewhere. The views point to constants, so they stay valid after the call.
std::u16string_view HotkeysPage::HelpText() const {
    if (capture_ >= 0) return u"请按下自定义键盘热键";
    const std::int32_t h = hoveredItem_;
    if (h == kMediaSwitch) return u"启用全局多媒体键盘支持";
    if (h == kHotkeySwitch) return u"启用全局键盘热键支持";
    if (h == kWheelSwitch) return u"启用鼠标滚轮增强 (滚动前无需点击)";
    if (InRange(h, kMediaCell, kMediaCell + kMediaKeyCount - 1)) return kMediaNames[h - kMediaCell];
    if (InRange(h, kEnableCell, kEnableCell + kEditableRows - 1)) return kActionNames[h - kEnableCell];
    if (InRange(h, kKeyBox, kKeyBox + kEditableRows - 1)) {
        const std::int32_t r = h - kKeyBox;
        if (!Links().isHotkeyEnabled(r) || Links().isHotkeyActive(r)) return u"自定义键盘热键";
        return Links().isHotkeyReserved(r) ? kReservedHelp : kInactiveHelp;
    }
    if (InRange(h, kResetButton, kResetButton + kEditableRows - 1)) return u"重置热键";
    return u"";
}

void HotkeysPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    const bool media = Links().areMediaKeysEnabled();
    const bool hotkeys = Links().areHotkeysEnabled();
    DrawOptionSwitch(canvas, ox, oy, kMediaMaster, u"多媒体键盘", media, true, hoveredItem_ == kMediaSwitch);
    for (std::int32_t i = 0; i < kMediaKeyCount; ++i) {
        const OptionSwitch s = MediaCell(i);
        DrawOptionSwitch(canvas, ox, oy, s, u"", Links().isMediaKeyEnabled(i), media, hoveredItem_ == kMediaCell + i);
        DrawActionIcon(canvas, i, ox + s.x + 2, oy + s.y, media);
    }
    DrawOptionSwitch(canvas, ox, oy, kHotkeyMaster, u"全局热键", hotkeys, true, hoveredItem_ == kHotkeySwitch);
    for (std::int32_t r = 0; r < kRowCount; ++r) {
        const bool editable = hotkeys && r < kEditableRows;
        const OptionSwitch cell = EnableCell(r);
        DrawOptionSwitch(canvas, ox, oy, cell, u"", Links().isHotkeyEnabled(r), editable, hoveredItem_ == kEnableCell + r);
        DrawActionIcon(canvas, r, ox + cell.x + 2, oy + cell.y, editable);
        // An own string, so that the mark can be appended; a row without a name shows none.
        std::u16string name = Links().hotkeyName(r).value_or(u"");
        const bool inactive = Links().isHotkeyEnabled(r) && !Links().isHotkeyActive(r);
        if (inactive) name += kInactiveMark;
        const OptionSwitch box = KeyBox(r);
        DrawOptionButton(canvas, ox, oy, box, name, editable, hoveredItem_ == kKeyBox + r);
        if (inactive) {
            // The mark: a red bar along the box's left end.
            canvas.SetColor(0xE0D02020u);
            canvas.FillRect(ox + box.x, oy + box.y, 3, kOptionSwitchHeight);
        }
        if (capture_ == r) {
            const std::int32_t bx = ox + box.x;
            const std::int32_t by = oy + box.y;
            canvas.SetColor(0xE0FFFFFFu);
            canvas.FillRect(bx, by, box.w, kOptionSwitchHeight);
            // Multiplies before dividing, or the integer division would give 0 throughout: halfway
            // through the period a box 235 wide gives 117.
            const std::int32_t sweep = blink_ * box.w / kBlinkPeriod;
            // The glow spans 40 pixels on each side of sweep, so near either end of the box part
            // of it falls outside and must be cut off.
            ClipScope clip(canvas, Rect{bx, by, box.w, kOptionSwitchHeight});
            canvas.FillGradient(0x00FFA040u, 0x80FFA040u, bx + sweep - 40, by, 40, kOptionSwitchHeight, false);
            canvas.FillGradient(0x80FFA040u, 0x00FFA040u, bx + sweep, by, 40, kOptionSwitchHeight, false);
        }
        if (!Links().isDefaultHotkey(r))
            DrawOptionButton(canvas, ox, oy, ResetButton(r), u"重置", editable, hoveredItem_ == kResetButton + r);
    }
    DrawOptionSwitch(canvas, ox, oy, kWheelMaster, u"全局鼠标滚轮", IsMouseWheelHookEnabled(), true,
                     hoveredItem_ == kWheelSwitch);
    DrawHighlightBand(canvas, ox, oy + 310, kWidth, 3, Theme::ContrastColor());
    canvas.SetColor(OptionHelpColor());
    DrawCentredLine(canvas, HelpText(), Rect{ox, oy + 313, kWidth, kHeight - 313});
}
