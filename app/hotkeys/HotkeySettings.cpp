#include "app/hotkeys/HotkeySettings.h"

#include "app/hotkeys/KeyboardHook.h"

// The switches and keys live in gSettings.keyboard, which the settings file reads and writes.
// Every change goes to the desktop's grabs at once: on X11 the set of grabbed keys follows each
// key's own switch and combination, not only the two master switches.
namespace {

constexpr std::int32_t kMasterBit = 0x40000000;

bool IsMasterOn(std::int32_t value) { return value >= kMasterBit; }

void SetBit(std::int32_t& value, std::int32_t bit, bool on) {
    value = on ? (value | bit) : (value & ~bit);
    UpdateKeyboardHook();
}

bool IsHotkeyIndex(int i) { return i >= 0 && i < kHotkeyCount; }

}  // namespace

bool AreMediaKeysEnabled() { return IsMasterOn(gSettings.keyboard.multimedia); }
void SetMediaKeysEnabled(bool on) { SetBit(gSettings.keyboard.multimedia, kMasterBit, on); }

bool IsMediaKeyEnabled(int i) {
    return i >= 0 && i < kMediaKeyCount && (gSettings.keyboard.multimedia & (1 << i)) != 0;
}
void SetMediaKeyEnabled(int i, bool on) {
    if (i >= 0 && i < kMediaKeyCount) SetBit(gSettings.keyboard.multimedia, 1 << i, on);
}

bool AreHotkeysEnabled() { return IsMasterOn(gSettings.keyboard.hotkey); }
void SetHotkeysEnabled(bool on) { SetBit(gSettings.keyboard.hotkey, kMasterBit, on); }

bool IsHotkeyEnabled(int i) { return IsHotkeyIndex(i) && (gSettings.keyboard.hotkey & (1 << i)) != 0; }
void SetHotkeyEnabled(int i, bool on) {
    if (IsHotkeyIndex(i)) SetBit(gSettings.keyboard.hotkey, 1 << i, on);
}

KeyCombination GetHotkey(int i) { return IsHotkeyIndex(i) ? gSettings.keyboard.define[i] : 0; }

void SetHotkey(int i, KeyCombination combination) {
    if (!IsHotkeyIndex(i)) return;
    gSettings.keyboard.define[i] = combination;
    UpdateKeyboardHook();
}

void ResetHotkey(int i) {
    if (IsHotkeyIndex(i)) SetHotkey(i, kDefaultHotkeys[i]);
}

bool IsDefaultHotkey(int i) { return IsHotkeyIndex(i) && gSettings.keyboard.define[i] == kDefaultHotkeys[i]; }

std::optional<std::u16string> HotkeyName(int i) {
    if (!IsHotkeyIndex(i)) return std::nullopt;
    return KeyCombinationName(gSettings.keyboard.define[i]);
}

bool IsHotkeyActive(int i) { return !IsHotkeyRefused(i) && !IsHotkeyReserved(i); }
