#pragma once

#include "gui/controls/ScrollBar.h"

class ListViewBase;

// The vertical bar of a list view: 17 across with a 7 px track and knob, a translucent knob,
// tinted. Its displayed value, which eases toward the value on the tick, is the view's scroll
// offset, so every scroll of the view is animated. UI thread only.
class ListScrollBar : public ScrollBar {
public:
    static constexpr std::int32_t kThickness = 17;

    explicit ListScrollBar(ListViewBase& view);

    // Sizes and styles as above; a child of the view.
    void CreateFor(ListViewBase& view);

    // Copies the displayed value into the view's scroll offset and redraws the view.
    void DisplayValueChanged() override;

private:
    ListViewBase& view_;
};
