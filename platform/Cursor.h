#pragma once

#include <cstdint>

namespace platform {

// The mouse pointer's position in desktop pixels. False (and 0, 0) when there is no display.
// UI thread.
bool GetCursorPosition(std::int32_t& x, std::int32_t& y);

// Moves the pointer; moving it to where it is makes the window under it see a fresh mouse move.
// Does nothing without a display. UI thread.
void SetCursorPosition(std::int32_t x, std::int32_t y);

// Tests: a scripted pointer in place of the system's. While it is on, GetCursorPosition reports
// the scripted position and SetCursorPosition moves it and counts the call. UI thread.
void SetFakeCursorForTesting(bool on, std::int32_t x = 0, std::int32_t y = 0);
// The number of SetCursorPosition calls since the fake pointer was switched on.
std::uint32_t FakeCursorMovesForTesting();

}  // namespace platform
