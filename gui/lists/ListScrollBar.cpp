/*
 * Carries the bar's displayed value into the view as its scroll offset, so the rows follow the bar
 * while it eases toward its target.
 */
#include "gui/lists/ListScrollBar.h"

#include "gui/lists/ListViewBase.h"
#include "gui/toolkit/GuiLoop.h"

ListScrollBar::ListScrollBar(ListViewBase& view) : view_(view) {
    SetThickness(kThickness);
    SetTrackWidth(7);
    SetKnobSize(7);
}

void ListScrollBar::CreateFor(ListViewBase& view) {
    SetThickness(kThickness);
    SetTrackWidth(7);
    SetKnobSize(7);
    Create(false, kTrackSoft, &view, kKnobSoftDisc, true);
}

void ListScrollBar::DisplayValueChanged() {
    if (!Parent() || DisplayedValue() == view_.ScrollOffset()) return;
    view_.SetScrollOffset(DisplayedValue());
    if (view_.IsVisible()) {
        view_.Redraw();
        // The rows have moved under a pointer that may be resting.
        Gui::RequestCursorRefresh();
    }
}
