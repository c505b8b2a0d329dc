#pragma once

#include <cstdint>
#include <span>

class GuiWindow;

// The player's top-level windows in one table: the order in which the modal bracket disables and
// enables them, and how each repaints after a colour change. UI thread only.

// The window stands in the modal bracket (DisableMainWindows / EnableMainWindows).
inline constexpr std::uint8_t kInModalBracket = 0x01;
// The window has frame borders, repainted with it (a framed tool window).
inline constexpr std::uint8_t kRepaintFrames = 0x02;

struct PlayerWindowEntry {
    GuiWindow& (*window)();
    std::uint8_t flags;
};

// Every window of the player but the hub and the popups: the bracket's seven first, in their order
// (mini player, main player, navigator, equaliser, music list, lyric panel, options window), then
// the mini lyric bar and the dialogs.
std::span<const PlayerWindowEntry> PlayerWindowTable();
