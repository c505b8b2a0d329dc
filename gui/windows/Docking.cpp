/*
 * Keeps one shared list of windows with a leader, group flags and drag limits, and works out which
 * windows are docked together. ComputeGroup stores its answer in the flags, which IsInGroup and
 * Entries report until it runs again, so it has to run before a drag. DockedWith and
 * KeepGroupOnMonitors build their own groups and leave the flags alone. Contact is decided by
 * VisibleRectsTouch on rectangles widened by the margins. The list holds plain pointers it does
 * not own, so a window must be unregistered before it is deleted.
 */
#include "gui/windows/Docking.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gui/toolkit/RectOps.h"
#include "gui/windows/GuiWindow.h"

namespace {

struct Entry {
    GuiWindow* window = nullptr;
    bool group = false;
};

struct Registry {
    std::vector<Entry> entries;
    GuiWindow* leader = nullptr;
    Docking::DragLimits limits;
};

Registry& Docked() {
    // Built on first use, so registration works even during the start-up of other static objects.
    static Registry registry;
    return registry;
}

// The result points into the vector and is good only until an entry is added or removed.
Entry* FindEntry(const GuiWindow* window) {
    for (Entry& e : Docked().entries)
        if (e.window == window) return &e;
    return nullptr;
}

}  // namespace

namespace Docking {

void Register(GuiWindow* window) {
    if (!window) return;
    window->SetDockingEnabled(true);
    // A repeated call keeps the existing entry and its group flag. A window refused for lack of
    // room is missing from Entries, so the others do not snap to it.
    if (FindEntry(window) || Docked().entries.size() >= kMaxWindows) return;
    Docked().entries.push_back({window, false});
}

void RegisterLeader(GuiWindow* window) {
    Docked().leader = window;
    Register(window);
}

// The null test comes first, since null would otherwise equal an unset leader.
bool IsLeader(const GuiWindow* window) { return window && Docked().leader == window; }

GuiWindow* Leader() { return Docked().leader; }

bool IsRegistered(const GuiWindow* window) { return FindEntry(window) != nullptr; }

std::size_t RegisteredCount() { return Docked().entries.size(); }

bool IsInGroup(const GuiWindow* window) {
    const Entry* e = FindEntry(window);
    return e && e->group;
}

Rect VisibleRect(const GuiWindow& w) { return VisibleRectAt(w, w.GetRect()); }

bool Touches(const GuiWindow& a, const GuiWindow& b) {
    // Tested before the handles, so a registered leader belongs to its own group even without a
    // native window.
    if (&a == &b) return true;
    if (a.Hwnd() == platform::kNoWindow || b.Hwnd() == platform::kNoWindow) return false;
    if (!a.DockingEnabled() || !b.DockingEnabled()) return false;
    return VisibleRectsTouch(VisibleRect(a), VisibleRect(b));
}

Rect VisibleRectAt(const GuiWindow& w, const Rect& r) {
    return {r.x - w.MarginLeft(), r.y - w.MarginTop(), r.w + w.MarginLeft() + w.MarginRight(),
            r.h + w.MarginTop() + w.MarginBottom()};
}

bool VisibleRectsTouch(const Rect& A, const Rect& B) {
    if (RectOverlaps(A, B)) return false;
    // Edges are inclusive and computed in 64 bits, so large coordinates cannot overflow. A window
    // at x 0 with width 100 ends at column 99: a neighbour at x 99 shares that column, which is
    // where snapping puts it, while one at x 100 leaves columnsMeet false.
    const std::int64_t aL = A.x, aR = std::int64_t{A.x} + A.w - 1, aT = A.y, aB = std::int64_t{A.y} + A.h - 1;
    const std::int64_t bL = B.x, bR = std::int64_t{B.x} + B.w - 1, bT = B.y, bB = std::int64_t{B.y} + B.h - 1;
    const bool columnsMeet = aL <= bR && bL <= aR;
    const bool rowsMeet = aT <= bB && bT <= aB;
    if (!columnsMeet || !rowsMeet) return false;
    const bool sharedColumn = aL == bL || aL == bR || aR == bL || aR == bR;
    const bool sharedRow = aT == bT || aT == bB || aB == bT || aB == bB;
    return sharedColumn || sharedRow;
}

void ComputeGroup(const GuiWindow& window) {
    Registry& r = Docked();
    if (r.entries.size() < 2) return;
    // With the flags cleared, no window is left out as a snap target when a window other than the
    // leader moves.
    if (r.leader != &window) {
        for (Entry& e : r.entries) e.group = false;
        return;
    }
    r.limits = {};
    for (Entry& e : r.entries) e.group = Touches(*e.window, window);
    // Spreads the group until a full pass adds nothing. If the leader touches A and A touches B, A
    // is marked above, B joins in the first pass and the second pass ends the loop. Each pass adds
    // at most one window, so it must finish.
    for (bool changed = true; changed;) {
        changed = false;
        for (Entry& e : r.entries) {
            if (e.group) continue;
            const bool joins = std::any_of(r.entries.begin(), r.entries.end(),
                                           [&](const Entry& g) { return g.group && Touches(*e.window, *g.window); });
            if (joins) {
                e.group = true;
                changed = true;
                break;
            }
        }
    }
}

std::vector<GuiWindow*> DockedWith(const GuiWindow& window, const Rect& at) {
    // Each registered window with a native window and docking, at its visible rectangle.
    std::vector<std::pair<GuiWindow*, Rect>> open;
    for (const Entry& e : Docked().entries) {
        GuiWindow* w = e.window;
        // The window itself is let through without these tests, because its place comes from the
        // caller.
        if (w != &window && (w->Hwnd() == platform::kNoWindow || !w->DockingEnabled())) continue;
        open.emplace_back(w, w == &window ? VisibleRectAt(*w, at) : VisibleRect(*w));
    }
    std::vector<GuiWindow*> group{const_cast<GuiWindow*>(&window)};
    std::vector<Rect> rects{VisibleRectAt(window, at)};
    // rects[i] belongs to group[i], so both must grow together. Indexes are used because the
    // vectors may reallocate inside the loop. The window stays first, and FollowDesktopMove relies
    // on that when it drops the first element.
    for (std::size_t next = 0; next < group.size(); ++next) {
        for (const auto& [w, r] : open) {
            if (std::find(group.begin(), group.end(), w) != group.end() || !VisibleRectsTouch(r, rects[next]))
                continue;
            group.push_back(w);
            rects.push_back(r);
        }
    }
    return group;
}

DragLimits& LeaderDragLimits() { return Docked().limits; }

void KeepGroupOnMonitors(GuiWindow& leader, const std::vector<GuiWindow*>& opening) {
    std::vector<GuiWindow*> group{&leader};
    for (std::size_t next = 0; next < group.size(); ++next)
        for (GuiWindow* w : opening)
            if (std::find(group.begin(), group.end(), w) == group.end() &&
                VisibleRectsTouch(VisibleRect(*w), VisibleRect(*group[next])))
                group.push_back(w);
    if (group.size() < 2) return;
    // A block that does not fit has windows pulled both ways: a few rounds, then as it stands.
    for (int round = 0; round < 4; ++round) {
        std::int32_t dx = 0, dy = 0;
        for (const GuiWindow* w : group) {
            const Rect was = w->RectKeptOnMonitor();
            Rect kept = was;
            RectKeepOnMonitor(kept);
            // The largest pull on each axis wins, whatever its sign: pulls of 20 and -30 give -30,
            // and the next round measures again from the new places.
            if (std::abs(kept.x - was.x) > std::abs(dx)) dx = kept.x - was.x;
            if (std::abs(kept.y - was.y) > std::abs(dy)) dy = kept.y - was.y;
        }
        if (dx == 0 && dy == 0) return;
        for (GuiWindow* w : group) {
            // PlaceDocked is for windows already open; the others just get their new position
            // recorded by Move.
            if (w->Hwnd() != platform::kNoWindow)
                w->PlaceDocked(w->GetX() + dx, w->GetY() + dy);
            else
                w->Move(w->GetX() + dx, w->GetY() + dy);
        }
    }
}

bool IsMouseOverGroup(const GuiWindow& window) {
    if (IsLeader(&window)) return Gui::HoveredWindow() != nullptr;
    return window.IsHovered();
}

void ResetForTesting() {
    // Done while the entries still hold the pointers.
    for (Entry& e : Docked().entries) e.window->SetDockingEnabled(false);
    Docked().entries.clear();
    Docked().leader = nullptr;
    Docked().limits = {};
}

// The flags of the remaining windows stay as they were until the next ComputeGroup.
void Unregister(const GuiWindow* window) {
    Registry& r = Docked();
    r.entries.erase(std::remove_if(r.entries.begin(), r.entries.end(), [&](const Entry& e) { return e.window == window; }),
                    r.entries.end());
    if (r.leader == window) r.leader = nullptr;
}

// Returns a copy, so a caller can move windows while walking it without holding on to the
// registry's own vector.
std::vector<std::pair<GuiWindow*, bool>> Entries() {
    std::vector<std::pair<GuiWindow*, bool>> out;
    for (const Entry& e : Docked().entries) out.emplace_back(e.window, e.group);
    return out;
}

}  // namespace Docking
