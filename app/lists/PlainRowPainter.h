#pragma once

#include <string>

#include "app/lists/ListViews.h"
#include "gui/lists/ListViewBase.h"

// The text of a row: a local entry's title (its file name while it has none), a list's name, an
// online track's title.
std::u16string PlainRowText(const LocalTrack& entry);
std::u16string PlainRowText(const ListRef& ref);
std::u16string PlainRowText(const OnlineTrack& track);

// One visible row as the painter needs it.
struct PlainRow {
    std::u16string text;
    bool selected = false;
};

// Draws the rows (text in the normal font, selection and hover fills), the drop line and the
// rubber band of a view whose visible rows are given from its first visible row on. UI thread.
void PaintPlainRows(ListViewBase& view, const std::vector<PlainRow>& rows);

// A list view that paints its rows plainly: the probe's and the benchmark's view, and a start
// for the program's own views.
template <typename L>
class PlainListView : public SelectableListView<L> {
public:
    void PaintItems() override {
        rows_.clear();
        if (L* list = this->ShownList()) {
            const int first = this->FirstVisibleRow();
            const int count = this->GetHeight() / this->RowHeight() + 2;
            ByteLockGuard guard(list->Lock());
            const int size = list->Size();
            for (int row = first; row < size && row < first + count; ++row) {
                const auto& item = list->GetAtUnlocked(row);
                rows_.push_back({PlainRowText(item), (item.itemFlags & ITEM_SELECTED) != 0});
            }
        }
        PaintPlainRows(*this, rows_);
    }

private:
    std::vector<PlainRow> rows_;  // reused from paint to paint
};
