/*
 * Answers every hotkey option call with a fixed value and drops whatever is set.
 * HotkeySettings.cpp and KeyCombinationName.cpp define the same functions, so a program links
 * either this file or those two.
 */
#include "app/hotkeys/HotkeySettings.h"

// Stand-ins until the hotkeys are part of the program.

bool AreMediaKeysEnabled() { return false; }
void SetMediaKeysEnabled(bool) {}
bool IsMediaKeyEnabled(int) { return false; }
void SetMediaKeyEnabled(int, bool) {}
bool AreHotkeysEnabled() { return false; }
void SetHotkeysEnabled(bool) {}
bool IsHotkeyEnabled(int) { return false; }
void SetHotkeyEnabled(int, bool) {}
KeyCombination GetHotkey(int) { return 0; }
void SetHotkey(int, KeyCombination) {}
void ResetHotkey(int) {}
bool IsDefaultHotkey(int) { return true; }
std::optional<std::u16string> KeyCombinationName(KeyCombination) { return std::nullopt; }
std::optional<std::u16string> HotkeyName(int) { return std::nullopt; }
bool IsHotkeyActive(int) { return true; }
