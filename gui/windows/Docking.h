#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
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
//
// The desktop has a say too: a window manager may move a window by itself, and most refuse to
// take a window further off the screen than a part of it. The program keeps its own record of
// every window's place, and the group follows whatever the desktop did to one of its windows
// (FollowDesktopMove), so that windows docked together never come apart or cover each other.
namespace Docking {

inline constexpr std::size_t kMaxWindows = 8;
inline constexpr std::int32_t kSnapDistance = 12;

// Appended when fewer than eight are registered (group byte cleared); in every case the
// window's dockingEnabled is set, so a ninth window still snaps to the others.
void Register(GuiWindow* window);
// Makes the window the leader, then registers it.
void RegisterLeader(GuiWindow* window);
bool IsLeader(const GuiWindow* window);
// The leader, or null.
GuiWindow* Leader();
bool IsRegistered(const GuiWindow* window);
std::size_t RegisteredCount();
// The window belongs to the leader's docked group (as last computed).
bool IsInGroup(const GuiWindow* window);

// (x - left margin, y - top margin, w + left + right margins, h + top + bottom margins).
Rect VisibleRect(const GuiWindow& window);
// The visible rectangle of the window were it at the native rectangle r.
Rect VisibleRectAt(const GuiWindow& window, const Rect& r);
// Whether two windows touch: they share an edge column or row without overlapping.
bool Touches(const GuiWindow& a, const GuiWindow& b);
// The same for two visible rectangles.
bool VisibleRectsTouch(const Rect& a, const Rect& b);
// Before every move or resize the user starts: for the leader, its group becomes every window
// connected to it by touching; for any other window the group is emptied.
void ComputeGroup(const GuiWindow& window);
// The snap of a move or resize, run before the window adopts the new rectangle.
void SnapAndDrag(GuiWindow& window, WindowPos& pos);
// True when the window is the leader and any toolkit window is hovered; else its own hover.
bool IsMouseOverGroup(const GuiWindow& window);

// The desktop moved a registered window by itself (`refused` false: the window manager's own
// move, such as Alt and a drag) or answered the program's move with another place (`refused`: it
// kept the window on the screen); `was` is where the program had it, and the window has taken the
// desktop's place. A leader the desktop moved takes the windows docked to it along, as when the
// user drags it; nothing snaps, since the desktop, not the program, placed it. A window of the
// leader's docked group takes the whole group with it when the desktop refused its place, or
// whatever the desktop did while the leader is dragged; and while the drag runs it goes no
// further that way. Called from GuiWindow's handling of the desktop's placements.
void FollowDesktopMove(GuiWindow& window, const Rect& was, bool refused);

// How far the leader's current drag may take it (the desktop would not let its group go further);
// nothing when no limit was met. Emptied by ComputeGroup for the leader.
struct DragLimits {
    std::optional<std::int32_t> minX, maxX, minY, maxY;
};
DragLimits& LeaderDragLimits();
// The windows docked with `window` (itself first), connected by touching, with `window` counted at
// the native rectangle `at`: the windows that moved with it before the desktop moved it.
std::vector<GuiWindow*> DockedWith(const GuiWindow& window, const Rect& at);

// Before windows restored beside the open leader open (their places set, their native windows
// not made yet): each opening would keep its window on its monitor alone, onto the leader or
// another panel, when the group was left hanging off the monitor. The windows docked to the
// leader at their places move as one block instead, by what the window pulled furthest needs,
// until every opening keeps its window where it is (or the block does not fit on its monitor).
void KeepGroupOnMonitors(GuiWindow& leader, const std::vector<GuiWindow*>& opening);

// The registered windows with their group bytes, in registration order.
std::vector<std::pair<GuiWindow*, bool>> Entries();
// A window object that goes away leaves the registry (and the leader's place).
void Unregister(const GuiWindow* window);

// Tests: forget every registration.
void ResetForTesting();

}  // namespace Docking
