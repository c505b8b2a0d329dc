#include "app/layout/WindowLayout.h"

#include <vector>

#include "app/layout/LayoutPanels.h"
#include "core/util/Log.h"
#include "gui/windows/Docking.h"
#include "gui/windows/GuiWindow.h"
#include "platform/Messages.h"

LayoutRecord& ModeLayout(bool mini) { return gSettings.layout[mini ? 1 : 0]; }

void CaptureWindowLayout(LayoutRecord& layout) {
    for (int p = 0; p < kLayoutPanelCount; ++p) {
        const GuiWindow* window = LayoutPanelWindow(p);
        if (!window) continue;
        const Rect r = window->GetRect();
        layout.rects[p] = SettingsRect{r.x, r.y, r.w, r.h};
        layout.visible[p] = IsLayoutPanelOpen(p);
    }
}

void ApplyWindowLayout(const LayoutRecord& layout) {
    // A copy: the record may be one of the settings' own, which a panel's opening could touch.
    const LayoutRecord record = layout;
    for (int p = 0; p < kLayoutPanelCount; ++p)
        if (!record.visible[p]) CloseLayoutPanel(p);
    std::vector<GuiWindow*> opening;
    for (int p = 0; p < kLayoutPanelCount; ++p) {
        GuiWindow* window = LayoutPanelWindow(p);
        if (const auto& r = record.rects[p]; window && r) window->SetBounds(r->x, r->y, r->w, r->h);
        if (window && record.visible[p]) opening.push_back(window);
    }
    // A group the user left hanging off the monitor comes back onto it whole, not one panel at a
    // time onto the player.
    if (GuiWindow* leader = Docking::Leader(); leader && leader->Hwnd() != platform::kNoWindow)
        Docking::KeepGroupOnMonitors(*leader, opening);
    for (int p = 0; p < kLayoutPanelCount; ++p) {
        if (!record.visible[p] || !LayoutPanelWindow(p)) continue;
        if (!OpenLayoutPanel(p)) LogLine("the panel %d of the window layout cannot be made", p);
        platform::PumpMessages();
    }
}

void ResetWindowLayouts() {
    for (bool mini : {false, true}) {
        LayoutRecord& layout = ModeLayout(mini);
        CaptureWindowLayout(layout);
        layout.visible = mini ? std::array<bool, kLayoutPanelCount>{false, false, false, true, false}
                              : std::array<bool, kLayoutPanelCount>{true, true, true, false, true};
    }
}
