/*
 * Passes the bar's gliding value on to its list as the scroll offset. The early return for an
 * equal value ends any repeated call, since the offset is stored before the range is updated.
 */
#include "gui/controls/DropDownScrollBar.h"

#include "gui/controls/DropDownList.h"
#include "gui/toolkit/GuiLoop.h"

DropDownScrollBar::DropDownScrollBar(DropDownList& list) : list_(list) {
    SetThickness(kThickness);
    SetTrackWidth(7);
    SetKnobSize(7);
}

void DropDownScrollBar::DisplayValueChanged() {
    if (DisplayedValue() == list_.ScrollOffset()) return;
    list_.SetScrollOffset(DisplayedValue());
    list_.UpdateScrollRange();
    list_.Invalidate();
    Gui::RequestCursorRefresh();
}
