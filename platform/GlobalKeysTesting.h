#pragma once

#include <cstdint>
#include <vector>

#include "platform/GlobalKeys.h"

// Tests: a fake X display for GlobalKeys.h. Its keyboard has a key for every keysym (the key code
// is the keysym unless the key was moved), NumLock is Mod2, and other programs' grabs are
// scripted. UI thread only.
namespace platform {

// X modifier masks as grabs and key events carry them.
inline constexpr std::uint16_t kXShiftMask = 0x01;
inline constexpr std::uint16_t kXLockMask = 0x02;
inline constexpr std::uint16_t kXControlMask = 0x04;
inline constexpr std::uint16_t kXMod1Mask = 0x08;  // Alt
inline constexpr std::uint16_t kXMod2Mask = 0x10;  // NumLock on the fake display

// Switches the fake display on or off. Either way every grab is released first; switching on
// also forgets the scripted grabs of other programs and the moved keys.
void UseFakeGlobalKeysForTesting(bool on);

// One passive grab on the fake display's root window.
struct FakeKeyGrab {
    std::uint32_t keycode = 0;
    std::uint16_t modifiers = 0;
    bool operator==(const FakeKeyGrab&) const = default;
};
// This program's grabs, in the order they were made.
std::vector<FakeKeyGrab> FakeGlobalKeyGrabs();
// Another program holds (or lets go of) the combination: a grab of it is refused.
void SetFakeGrabOfOtherProgram(const FakeKeyGrab& grab, bool held);

// Another program asks for the combination whenever it is free (as a program that heard of the
// same mapping change would): the moment this program lets go of it, the other holds it.
void SetFakeProgramWaitingFor(const FakeKeyGrab& grab);

// A press of the key with that modifier state (locks included), delivered at once to the handler
// when one of this program's grabs takes it. True when it was taken.
bool FakeGlobalKeyPress(std::uint32_t keycode, std::uint16_t state);

// The keyboard's layout changes: the symbol is on another key from now on, and the display tells
// its clients that the mapping changed.
void MoveFakeKey(std::uint32_t keysym, std::uint32_t keycode);

}  // namespace platform
