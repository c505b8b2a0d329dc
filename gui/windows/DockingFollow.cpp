#include <algorithm>
#include <vector>

#include "gui/toolkit/RectOps.h"
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

namespace {

// While the leader is dragged, a window of its group that the desktop pushed back from beyond an
// edge of its monitor marks how far the drag may take the group that way (`leaderX`, `leaderY`:
// where the leader stands now that the group followed). A push toward an edge, or away from one
// the window did not cross (some window managers round a place near the edge), marks nothing.
void LimitDrag(const Rect& was, std::int32_t dx, std::int32_t dy, std::int32_t leaderX,
               std::int32_t leaderY) {
    Rect monitor;
    RectMonitorRect(was, monitor);
    Docking::DragLimits& limits = Docking::LeaderDragLimits();
    if (dx < 0 && was.Right() > monitor.Right()) limits.maxX = leaderX;
    if (dx > 0 && was.x < monitor.x) limits.minX = leaderX;
    if (dy < 0 && std::int64_t{was.y} + was.h > std::int64_t{monitor.y} + monitor.h) limits.maxY = leaderY;
    if (dy > 0 && was.y < monitor.y) limits.minY = leaderY;
}

}  // namespace

namespace Docking {

void FollowDesktopMove(GuiWindow& window, const Rect& was, bool refused) {
    GuiWindow* leader = Leader();
    if (!leader || leader->Hwnd() == platform::kNoWindow || RegisteredCount() < 2 || !IsRegistered(&window))
        return;
    const std::int32_t dx = window.GetX() - was.x;
    const std::int32_t dy = window.GetY() - was.y;
    const bool dragging = leader->Moving() == kMovingWindow;
    std::vector<GuiWindow*> followers;
    if (&window == leader) {
        // The leader's group as the drag took it, or as it stood before the desktop's move.
        if (dragging) {
            for (const auto& [member, group] : Entries())
                if (group && member != leader) followers.push_back(member);
        } else {
            followers = DockedWith(*leader, was);
            followers.erase(followers.begin());
        }
    } else {
        // A window of the leader's group: the whole group goes where the desktop put it. Outside
        // a drag only a refused place counts (the desktop's own move of one panel, such as the
        // window manager's Alt+drag, takes that panel away from the group), and only while the
        // window is still docked where the program had it.
        if (!IsInGroup(&window)) return;
        if (dragging) {
            followers.push_back(leader);
            for (const auto& [member, group] : Entries())
                if (group && member != leader && member != &window) followers.push_back(member);
        } else {
            if (!refused) return;
            followers = DockedWith(window, was);
            if (std::find(followers.begin(), followers.end(), leader) == followers.end()) return;
            followers.erase(followers.begin());
        }
    }
    for (GuiWindow* f : followers)
        if (f->Hwnd() != platform::kNoWindow) f->PlaceDocked(f->GetX() + dx, f->GetY() + dy);
    if (dragging && &window != leader) LimitDrag(was, dx, dy, leader->GetX(), leader->GetY());
}

}  // namespace Docking
