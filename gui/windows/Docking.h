#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "gui/surface/Rect.h"
#include "gui/windows/WindowTypes.h"

class GuiWindow;

// Magnetic docking: up to eight registered windows snap to each other and to their monitor when
// they come within 12 pixels, and the leader (the main player window) drags every window that
// touches it, directly or through others, along when the user moves it. The registry is never
// emptied; a closed window has no native window and is skipped by every test. UI thread only.
//
// Rough outline of a move (SnapAndDrag):
//   1. nothing for a window without size or with fewer than two registered windows;
//   2. the proposed rectangle is snapped against the monitor, then against the other registered
//      windows (the leader's group is left out);
//   3. when the leader is moved by the user, each window of its group is snapped at its moved
//      place too, and the whole block shifts by whatever snap that found;
//   4. the result is written back;
//   5. the group windows are moved by the same amount.
namespace Docking {

inline constexpr std::size_t kMaxWindows = 8;
inline constexpr std::int32_t kSnapDistance = 12;

// Appended when fewer than eight are registered (group byte cleared); in every case the
// window's dockingEnabled is set, so a ninth window still snaps to the others.
void Register(GuiWindow* window);
// Makes the window the leader, then registers it.
void RegisterLeader(GuiWindow* window);
bool IsLeader(const GuiWindow* window);
bool IsRegistered(const GuiWindow* window);
std::size_t RegisteredCount();
// The window belongs to the leader's docked group (as last computed).
bool IsInGroup(const GuiWindow* window);

// (x - left margin, y - top margin, w + left + right margins, h + top + bottom margins).
Rect VisibleRect(const GuiWindow& window);
// Whether two windows touch: they share an edge column or row without overlapping.
bool Touches(const GuiWindow& a, const GuiWindow& b);
// Before every move or resize the user starts: for the leader, its group becomes every window
// connected to it by touching; for any other window the group is emptied.
void ComputeGroup(const GuiWindow& window);
// The snap of a move or resize, run before the window adopts the new rectangle.
void SnapAndDrag(GuiWindow& window, WindowPos& pos);
// The desktop moved the window by itself (a window manager's own move), which has not taken its
// new place yet: when it is the leader, the windows docked to it go along by the same amount, as
// they do when the user moves it; nothing snaps, since the desktop, not the program, places it.
void FollowLeaderMovedByDesktop(const GuiWindow& window, std::int32_t dx, std::int32_t dy);
// True when the window is the leader and any toolkit window is hovered; else its own hover.
bool IsMouseOverGroup(const GuiWindow& window);

// The registered windows with their group bytes, in registration order.
std::vector<std::pair<GuiWindow*, bool>> Entries();
// A window object that goes away leaves the registry (and the leader's place).
void Unregister(const GuiWindow* window);

// Tests: forget every registration.
void ResetForTesting();

}  // namespace Docking
