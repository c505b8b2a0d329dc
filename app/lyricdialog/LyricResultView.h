#pragma once

#include <functional>

#include "gui/lists/SelectableListView.h"
#include "library/lists/FocusableList.h"
#include "online/lyrics/LyricResult.h"

using LyricResultList = FocusableList<LyricResult>;

// The lyric download dialog's list of search results (gLyricResults), 60 px rows of title,
// artist and album. A click makes the row the focused result and, when that changed, starts its
// fetch; a double click on a row also asks for it to be applied once fetched. UI thread only.
class LyricResultView : public SelectableListView<LyricResultList> {
public:
    static constexpr std::int32_t kRowHeight = 60;

    // Called with no lock held after a double click on a row.
    std::function<void()> onDoubleClick;

    void PaintItems() override;
    bool LButtonDown() override;
    bool DoubleClick() override;

    // Makes the row the focused result; when the focus moved, its fetch starts. False when the
    // row is no result.
    bool FocusRow(int row);
};
