#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/settings/Settings.h"

// The hotkey and media-key options kept in the settings ("keyboard"), and the state of each
// hotkey's grab (the wheel hook's option is in core/settings/SettingsStore.h). UI thread only.

// The key code in the low 16 bits, with kKeyAlt, kKeyCtrl and kKeyShift.
using KeyCombination = std::int32_t;
inline constexpr KeyCombination kKeyAlt = 0x10000000;
inline constexpr KeyCombination kKeyCtrl = 0x20000000;
inline constexpr KeyCombination kKeyShift = 0x40000000;
inline constexpr int kMediaKeyCount = 6;

bool AreMediaKeysEnabled();
void SetMediaKeysEnabled(bool on);
bool IsMediaKeyEnabled(int i);
void SetMediaKeyEnabled(int i, bool on);
bool AreHotkeysEnabled();
void SetHotkeysEnabled(bool on);
bool IsHotkeyEnabled(int i);
void SetHotkeyEnabled(int i, bool on);
KeyCombination GetHotkey(int i);
void SetHotkey(int i, KeyCombination combination);
void ResetHotkey(int i);
bool IsDefaultHotkey(int i);
// "Ctrl + Alt + F5" and the like; nullopt for a key without a name.
std::optional<std::u16string> KeyCombinationName(KeyCombination combination);
std::optional<std::u16string> HotkeyName(int i);
// False while hotkey i is enabled but another program holds its key (the grab was refused) or
// the X server keeps it for the console switch (IsHotkeyReserved).
bool IsHotkeyActive(int i);
