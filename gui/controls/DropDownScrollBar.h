#pragma once

#include "gui/controls/ScrollBar.h"

class DropDownList;

// The drop-down list's vertical scroll bar (17 px thick, a 7 px track and knob): as its displayed
// value glides, the list's scroll offset follows it. A member of its list; UI thread only.
class DropDownScrollBar : public ScrollBar {
public:
    static constexpr std::int32_t kThickness = 17;

    explicit DropDownScrollBar(DropDownList& list);

    // When the displayed value differs from the list's offset: the offset follows, the range is
    // checked again, the list repaints and the row under the pointer is found again.
    void DisplayValueChanged() override;

private:
    DropDownList& list_;
};
