#include <cstdlib>
#include <optional>

#include "gui/toolkit/RectOps.h"
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"

namespace {

// The six result slots of the snap passes.
struct Slots {
    std::optional<std::int32_t> xShift, yShift, left, top, right, bottom;
};

void Offer(std::optional<std::int32_t>& slot, std::int64_t value) {
    if (!slot || std::llabs(value) <= std::llabs(*slot)) slot = static_cast<std::int32_t>(value);
}

bool Near(std::int64_t a, std::int64_t b) { return std::llabs(a - b) <= Docking::kSnapDistance; }

// One pass against a target O given as (x, y, w, h) with inclusive right x + w and bottom y + h.
void SnapAgainst(const GuiWindow& w, std::int32_t moving, const Rect& p, const Rect& o, Slots& s) {
    constexpr std::int64_t d = Docking::kSnapDistance;
    const std::int64_t oL = o.x, oR = std::int64_t{o.x} + o.w, oT = o.y, oB = std::int64_t{o.y} + o.h;
    const std::int64_t L = std::int64_t{p.x} - w.MarginLeft();
    const std::int64_t R = std::int64_t{p.x} + p.w + w.MarginRight() - 1;
    const std::int64_t T = std::int64_t{p.y} - w.MarginTop();
    const std::int64_t B = std::int64_t{p.y} + p.h + w.MarginBottom() - 1;
    if (!(oR + d >= L && R >= oL - d && oB + d >= T && B >= oT - d)) return;
    const bool leftEdge = moving == kEdgeLeft || moving == kEdgeTopLeft || moving == kEdgeBottomLeft;
    const bool rightEdge = moving == kEdgeRight || moving == kEdgeTopRight || moving == kEdgeBottomRight;
    const bool topEdge = moving == kEdgeTop || moving == kEdgeTopLeft || moving == kEdgeTopRight;
    const bool bottomEdge = moving == kEdgeBottom || moving == kEdgeBottomLeft || moving == kEdgeBottomRight;
    auto& lSlot = leftEdge ? s.left : s.xShift;
    auto& rSlot = rightEdge ? s.right : s.xShift;
    auto& tSlot = topEdge ? s.top : s.yShift;
    auto& bSlot = bottomEdge ? s.bottom : s.yShift;
    if (L != oL && Near(L, oL)) Offer(lSlot, oL - L);
    if (L != oR && L >= oR - d) Offer(lSlot, oR - L);
    if (R != oL && R <= oL + d) Offer(rSlot, oL - R);
    if (R != oR && Near(R, oR)) Offer(rSlot, oR - R);
    if (T != oT && Near(T, oT)) Offer(tSlot, oT - T);
    if (T != oB && T >= oB - d) Offer(tSlot, oB - T);
    if (B != oT && B <= oT + d) Offer(bSlot, oT - B);
    if (B != oB && Near(B, oB)) Offer(bSlot, oB - B);
}

void Apply(Slots s, std::int32_t moving, Rect& p) {
    if (moving == kMovingWindow) s.left = s.top = s.right = s.bottom = std::nullopt;
    p.x += s.xShift.value_or(0);
    p.y += s.yShift.value_or(0);
    p.x += s.left.value_or(0);
    p.w -= s.left.value_or(0);
    p.y += s.top.value_or(0);
    p.h -= s.top.value_or(0);
    p.w += s.right.value_or(0);
    p.h += s.bottom.value_or(0);
}

// The monitor and window passes for one window at the proposed rectangle p. The desktop has no
// taskbar window to snap to, so that pass is absent.
Rect SnapPasses(const GuiWindow& w, std::int32_t moving, Rect p) {
    // The monitor.
    if (w.KeepOnMonitor()) RectKeepOnMonitor(p);
    Rect monitor;
    RectMonitorRect(p, monitor);
    Slots monitorSlots;
    SnapAgainst(w, moving, p, {monitor.x, monitor.y, monitor.w - 1, monitor.h - 1}, monitorSlots);
    Apply(monitorSlots, moving, p);
    // The other registered windows, the leader's group left out.
    Slots windowSlots;
    for (const auto& [other, group] : Docking::Entries()) {
        if (other == &w || group || other->Hwnd() == platform::kNoWindow || other->IsHidden() ||
            !platform::IsNativeWindowVisible(other->Hwnd()))
            continue;
        Rect o = Docking::VisibleRect(*other);
        o.w -= 1;
        o.h -= 1;
        SnapAgainst(w, moving, p, o, windowSlots);
    }
    Apply(windowSlots, moving, p);
    return p;
}

}  // namespace

namespace Docking {

void SnapAndDrag(GuiWindow& window, WindowPos& pos) {
    // 1.
    if (pos.cx <= 0 || RegisteredCount() < 2) return;
    // 2.
    const std::int32_t moving = window.Moving();
    Rect p = SnapPasses(window, moving, {pos.x, pos.y, pos.cx, pos.cy});
    // 3.
    std::int32_t dx = p.x - window.GetX();
    std::int32_t dy = p.y - window.GetY();
    const bool dragging = IsLeader(&window) && moving == kMovingWindow;
    if (dragging) {
        // Each window's own record of its place, not the desktop's: the desktop may still be on
        // its way to the last place asked for.
        for (const auto& [member, group] : Entries()) {
            if (!group || member == &window || member->Hwnd() == platform::kNoWindow) continue;
            const Rect r = member->GetRect();
            const Rect moved{r.x + dx, r.y + dy, r.w, r.h};
            const Rect snapped = SnapPasses(*member, moving, moved);
            if (snapped.x != moved.x || snapped.y != moved.y) {
                p.x += snapped.x - moved.x;
                p.y += snapped.y - moved.y;
                dx = p.x - window.GetX();
                dy = p.y - window.GetY();
            }
        }
        // No further than the desktop lets the group go.
        const DragLimits& limits = LeaderDragLimits();
        if (limits.maxX && p.x > *limits.maxX) p.x = *limits.maxX;
        if (limits.minX && p.x < *limits.minX) p.x = *limits.minX;
        if (limits.maxY && p.y > *limits.maxY) p.y = *limits.maxY;
        if (limits.minY && p.y < *limits.minY) p.y = *limits.minY;
        dx = p.x - window.GetX();
        dy = p.y - window.GetY();
    }
    // 4.
    pos.x = p.x;
    pos.y = p.y;
    pos.cx = p.w;
    pos.cy = p.h;
    // 5.
    if (!dragging) return;
    if (dx == 0 && dy == 0) return;
    for (const auto& [member, group] : Entries())
        if (group && member != &window && member->Hwnd() != platform::kNoWindow)
            member->PlaceDocked(member->GetX() + dx, member->GetY() + dy);
}

}  // namespace Docking
