#pragma once

#include <cstdint>

// The keys that work wherever the keyboard focus is: the media keys and the user's hotkeys
// (their options are HotkeySettings.h). On the desktop they are grabs of exactly the enabled
// keys (platform/GlobalKeys.h), made while the media keys or the hotkeys are on; a grabbed key
// reaches no other program, and every other key goes on as if this program did not run.
// Each press runs its action on the UI thread. UI thread only.

enum class HotkeyAction : int {
    PlayPause = 0,
    Previous = 1,
    Next = 2,
    Mute = 3,
    VolumeDown = 4,
    VolumeUp = 5,
    Share = 6,
    Favourite = 7,
    NeverPlayAgain = 8,
    Stop = 100,
};

// While the media keys or the hotkeys are on: InstallKeyboardHook; else RemoveKeyboardHook. The
// settings file's "keyboard" ends in it, and so does every change of a hotkey option.
void UpdateKeyboardHook();
// Grabs the keys that the options enable now, letting go of those they no longer name; keys that
// another program held are asked for again.
void InstallKeyboardHook();
// Lets go of every key. The service stop calls it before the settings are saved.
void RemoveKeyboardHook();
bool IsKeyboardHookInstalled();

// Hotkey i is switched on (with the hotkeys on) but another program holds its key.
bool IsHotkeyRefused(int i);
// Hotkey i is switched on (with the hotkeys on) but its key is one the X server keeps for itself
// (Ctrl+Alt+F1 to F12 switch to the text consoles), so it is never grabbed.
bool IsHotkeyReserved(int i);

// While set, every press of a grabbed key goes to the sink in place of its action when the sink
// takes it (returns true): the options page's key capture gets a combination that another
// hotkey holds. Null ends it. UI thread only.
using HotkeyCaptureSink = bool (*)(std::uint32_t virtualKey, bool ctrl, bool alt, bool shift);
void SetHotkeyCaptureSink(HotkeyCaptureSink sink);

// What a press of the virtual key with these modifiers does: the media key's action while the
// media keys are on (the stop key whatever its neighbours' switches), else the first enabled
// hotkey with exactly that combination while the hotkeys are on; -1 for nothing.
int HotkeyActionOf(std::uint32_t virtualKey, bool ctrl, bool alt, bool shift);

// Play or pause, previous, next, mute, volume down and up and stop go to the player; favourite
// and never-play-again mark the playing online track; share has nothing to share to and only
// takes the key.
void RunHotkeyAction(HotkeyAction action);

// Tests: where the presses' actions go instead of RunHotkeyAction; null puts it back.
void SetHotkeyActionRunnerForTesting(void (*runner)(HotkeyAction action));

// Sets the settings hook of "keyboard". Runs once before main (from this module's own
// registration); calling it again changes nothing.
void InstallHotkeyLinks();
