#pragma once

#include <cstdint>

// What kind of element a widget is; the toolkit tells kinds apart by these bits, not by run-time
// type information.
using ElementFlags = std::uint32_t;

inline constexpr ElementFlags kElementContainer = 0x01;
// Owns a native window (a GuiWindow); walks up the parent chain stop here.
inline constexpr ElementFlags kElementWindow = 0x02;
inline constexpr ElementFlags kElementDialog = 0x04;
// Takes part in magnetic docking (DockingWindow, FramedWindow).
inline constexpr ElementFlags kElementDocking = 0x08;
// A popup menu or drop-down list window.
inline constexpr ElementFlags kElementPopup = 0x10;
