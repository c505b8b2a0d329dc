#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

namespace Docking {

// UI thread. The group is computed at the leader's old place, so every window that touched it
// there, directly or through others, goes along; each moves from its own native rectangle, as
// the last step of SnapAndDrag moves them.
void FollowLeaderMovedByDesktop(const GuiWindow& window, std::int32_t dx, std::int32_t dy) {
    if (!IsLeader(&window) || RegisteredCount() < 2 || (dx == 0 && dy == 0)) return;
    ComputeGroup(window);
    for (const auto& [member, group] : Entries()) {
        if (!group || member == &window || member->Hwnd() == platform::kNoWindow) continue;
        platform::ScreenRect r;
        platform::GetNativeWindowRect(member->Hwnd(), r);
        platform::SetNativeWindowRect(member->Hwnd(), r.x + dx, r.y + dy, r.w, r.h);
        member->OnBoundsChanged();
    }
}

}  // namespace Docking
