#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "library/lists/ItemList.h"
#include "platform/KeyboardState.h"

// An ItemList with a selection. The entries up to and including the last fixed index are built-in:
// the list views do not let them be dragged, and the stores save only what follows them.
//
// OnSelectionChanged runs on the thread that changed the selection, after the lock was released.
// The selection operations below (clicks, ranges, keyboard navigation, the drag reorder) are
// driven by the list views; caret and anchor are single values read and written without the lock.
template <typename T>
class SelectableList : public ItemList<T> {
public:
    // Locked. Selects item i and deselects every other item; the caret becomes i when i is in
    // range. Afterwards, without the lock, OnSelectionChanged when item i was not selected before
    // (no call when only other items lost their selection, or when i is out of range). Does not
    // refuse entries that are not selectable: the list views keep the user off them.
    void Select(int i) {
        bool changed = false;
        {
            ByteLockGuard guard(this->Lock());
            const int size = this->Size();
            const bool inRange = i >= 0 && i < size;
            changed = inRange && !(ListItemFlags(this->GetAtUnlocked(i)) & ITEM_SELECTED);
            for (int j = 0; j < size; ++j) {
                T& item = *this->MutableAtUnlocked(j);
                const std::uint32_t flags = ListItemFlags(item);
                SetListItemFlags(item, j == i ? (flags | ITEM_SELECTED) : (flags & ~ITEM_SELECTED));
            }
            if (inRange) caret_.store(i);
        }
        if (changed) OnSelectionChanged();
    }

    // Selects row i as Select does when it can be selected, else the nearest row before it that
    // can, else the nearest after it (an i past the end counts as the last row), so a separator
    // is never the selection. Gives the row selected; -1, changing nothing, when there is none or
    // i is negative.
    int SelectNearest(int i) {
        const int row = SelectableNear(i, -1);
        if (row < 0) return -1;
        Select(row);
        return row;
    }

    // Locked. When i is in range and not selected: selects it too, the caret becomes i, and
    // OnSelectionChanged runs after the lock was released.
    void AddToSelection(int i) {
        bool changed = false;
        {
            ByteLockGuard guard(this->Lock());
            T* item = this->MutableAtUnlocked(i);
            if (item && !(ListItemFlags(*item) & ITEM_SELECTED)) {
                SetListItemFlags(*item, ListItemFlags(*item) | ITEM_SELECTED);
                caret_.store(i);
                changed = true;
            }
        }
        if (changed) OnSelectionChanged();
    }

    // Locked. Deselects everything; OnSelectionChanged (without the lock) when anything was selected.
    void ClearSelection() {
        bool changed = false;
        {
            ByteLockGuard guard(this->Lock());
            for (int j = 0; j < this->Size(); ++j) {
                T& item = *this->MutableAtUnlocked(j);
                const std::uint32_t flags = ListItemFlags(item);
                if (flags & ITEM_SELECTED) {
                    SetListItemFlags(item, flags & ~ITEM_SELECTED);
                    changed = true;
                }
            }
        }
        if (changed) OnSelectionChanged();
    }

    // Locked. Selects every valid index from min(a, b) to max(a, b) (the others keep their
    // state); OnSelectionChanged when at least one valid index lay in the range.
    void SelectRange(int a, int b) {
        bool touched = false;
        {
            ByteLockGuard guard(this->Lock());
            touched = MarkRangeUnlocked(a, b, false);
        }
        if (touched) OnSelectionChanged();
    }

    // Locked. Flips the selection of a valid item and notifies; nothing for an invalid index.
    void ToggleSelected(int i) {
        bool changed = false;
        {
            ByteLockGuard guard(this->Lock());
            if (T* item = this->MutableAtUnlocked(i)) {
                SetListItemFlags(*item, ListItemFlags(*item) ^ ITEM_SELECTED);
                changed = true;
            }
        }
        if (changed) OnSelectionChanged();
    }

    // A click on row i, by the modifier keys held at the time of the call: Ctrl alone toggles the
    // row (no anchor); Shift alone selects the range from the anchor (the row itself when there is
    // none) to the row; any other combination (none, Alt, Ctrl+Shift) selects the row alone and
    // anchors there. The caret becomes i. An invalid i only clears the selection. UI thread (it
    // asks the desktop for the keys).
    void ClickSelect(int i) {
        if (!this->IsValidIndex(i)) {
            ClearSelection();
            return;
        }
        caret_.store(i);
        const platform::ModifierKeys keys = platform::QueryModifierKeys();
        if (keys.ctrl && !keys.alt && !keys.shift) {
            anchor_.store(-1);
            ToggleSelected(i);
        } else if (keys.shift && !keys.ctrl && !keys.alt) {
            if (anchor_.load() == -1) anchor_.store(i);
            SelectOnlyRange(anchor_.load(), i);
        } else {
            Select(i);
            anchor_.store(caret_.load());
        }
    }

    // Keyboard navigation: the caret moves by d rows (to row 0 from none), kept within the list,
    // and that row alone is selected and anchors a later range. An empty list keeps the caret -1.
    // The caret never lands on a row the mouse cannot select either (a separator): it goes on
    // past it in the direction of the move, or back to the nearest selectable row at the list's
    // end; a list with no selectable row keeps its caret and selection.
    void MoveCaret(int d) { PutCaret(SelectableNear(MovedCaret(d), MoveDirection(d))); }
    void CaretToFirst() { PutCaret(SelectableNear(this->Size() > 0 ? 0 : -1, 1)); }
    void CaretToLast() { PutCaret(SelectableNear(this->Size() - 1, -1)); }

    // Shift with the keyboard: the anchor stays (it becomes the caret, or row 0, when there was
    // none), the caret moves as in MoveCaret, and exactly the rows from the anchor to the caret
    // are selected.
    void ExtendCaret(int d) { ExtendTo(SelectableNear(MovedCaret(d), MoveDirection(d))); }
    void ExtendToFirst() { ExtendTo(SelectableNear(this->Size() > 0 ? 0 : -1, 1)); }
    void ExtendToLast() { ExtendTo(SelectableNear(this->Size() - 1, -1)); }

    // Every row selected, the caret on the last; the anchor stays.
    void SelectAll() {
        const int last = this->Size() - 1;
        caret_.store(last);
        SelectRange(0, last);
    }

    // Locked. Flips the selection of every item; caret and anchor stay. OnSelectionChanged
    // (without the lock) when the list was not empty.
    void InvertSelection() {
        bool any = false;
        {
            ByteLockGuard guard(this->Lock());
            const int size = this->Size();
            for (int j = 0; j < size; ++j) {
                T& item = *this->MutableAtUnlocked(j);
                SetListItemFlags(item, ListItemFlags(item) ^ ITEM_SELECTED);
            }
            any = size > 0;
        }
        if (any) OnSelectionChanged();
    }

    // A rubber band from the pressed row to the current one: exactly the rows between them are
    // selected, the caret follows the current row (kept within the list), no anchor.
    void SelectDragRange(int current, int press) {
        SelectOnlyRange(press, current);
        caret_.store(ClampToRows(current));
        anchor_.store(-1);
    }

    // The drag reorder: the selected items move, keeping their order, to just before `row`
    // (row == size: to the end); the others keep theirs. The built-in entries up to the last fixed
    // index never move, selected or not. Nothing happens when row lies at or before the last
    // fixed index or outside 0 .. size, or when nothing movable is selected. The selection stays
    // on the moved items; caret and anchor are not changed. Locked for the reorder; the list is
    // marked modified and OnContentChanged runs after the lock was released, when anything moved.
    void MoveSelectedBefore(int row) {
        if (row <= lastFixed_.load() || row < 0) return;
        bool moved = false;
        {
            ByteLockGuard guard(this->Lock());
            const int size = this->Size();
            if (row > size) return;
            const int firstMovable = std::max(lastFixed_.load() + 1, 0);
            std::vector<int> before, selected, after;
            for (int i = 0; i < size; ++i) {
                if (i >= firstMovable && this->IsSelectedUnlocked(i)) {
                    selected.push_back(i);
                } else if (i < row) {
                    before.push_back(i);
                } else {
                    after.push_back(i);
                }
            }
            if (selected.empty()) return;
            std::vector<int> order;
            order.reserve(static_cast<std::size_t>(size));
            order.insert(order.end(), before.begin(), before.end());
            order.insert(order.end(), selected.begin(), selected.end());
            order.insert(order.end(), after.begin(), after.end());
            for (int p = 0; p < size && !moved; ++p) moved = order[static_cast<std::size_t>(p)] != p;
            if (moved) this->ReorderUnlocked(order);
        }
        if (moved) this->OnContentChanged();
    }

    // Not locked (single values).
    void SetLastFixedIndex(int i) { lastFixed_.store(i); }
    int GetLastFixedIndex() const { return lastFixed_.load(); }
    // The last item selected, and the start of a range selection (kept by the list view).
    int GetCaretIndex() const { return caret_.load(); }
    void SetCaretIndex(int i) { caret_.store(i); }
    int GetAnchorIndex() const { return anchor_.load(); }
    void SetAnchorIndex(int i) { anchor_.store(i); }

protected:
    virtual void OnSelectionChanged() {}

private:
    // Caller holds Lock(). Sets (and with `only`, clears everywhere else) the selection of the
    // valid indices from min(a, b) to max(a, b). Gives whether the range held a valid index or,
    // with `only`, whether any selection outside it was cleared.
    bool MarkRangeUnlocked(int a, int b, bool only) {
        const int size = this->Size();
        const int lo = std::max(std::min(a, b), 0);
        const int hi = std::min(std::max(a, b), size - 1);
        bool touched = lo <= hi;
        for (int j = only ? 0 : lo; j < (only ? size : hi + 1); ++j) {
            T& item = *this->MutableAtUnlocked(j);
            const std::uint32_t flags = ListItemFlags(item);
            if (j >= lo && j <= hi) {
                SetListItemFlags(item, flags | ITEM_SELECTED);
            } else if (flags & ITEM_SELECTED) {
                SetListItemFlags(item, flags & ~ITEM_SELECTED);
                touched = true;
            }
        }
        return touched;
    }
    // Clearing the selection and then selecting a range, in one pass under the lock with one
    // notification, so that no other thread ever sees the list with nothing selected in between.
    void SelectOnlyRange(int a, int b) {
        bool touched = false;
        {
            ByteLockGuard guard(this->Lock());
            touched = MarkRangeUnlocked(a, b, true);
        }
        if (touched) OnSelectionChanged();
    }
    int ClampToRows(std::int64_t i) const {
        const int size = this->Size();
        if (size <= 0) return -1;
        return static_cast<int>(std::clamp<std::int64_t>(i, 0, size - 1));
    }
    int MovedCaret(int d) const {
        const int caret = caret_.load();
        return ClampToRows(caret == -1 ? 0 : std::int64_t{caret} + d);
    }
    // From none the caret starts at row 0 and goes down.
    int MoveDirection(int d) const { return d < 0 && caret_.load() != -1 ? -1 : 1; }
    // Locked. Row i when it may hold the caret, else the first such row beyond it in the
    // direction dir, else the nearest one before it; kNoSelectableRow when the list has none
    // (-1 stays -1: an empty list).
    static constexpr int kNoSelectableRow = -2;
    int SelectableNear(int i, int dir) const {
        if (i < 0) return i;
        ByteLockGuard guard(this->Lock());
        const int size = this->Size();
        for (int step : {dir, -dir})
            for (int j = std::min(i, size - 1); j >= 0 && j < size; j += step)
                if (ListItemSelectable(this->GetAtUnlocked(j))) return j;
        return kNoSelectableRow;
    }
    void PutCaret(int caret) {
        if (caret == kNoSelectableRow) return;
        caret_.store(caret);
        Select(caret);
        anchor_.store(caret);
    }
    void ExtendTo(int caret) {
        if (caret == kNoSelectableRow) return;
        if (anchor_.load() == -1) anchor_.store(std::max(caret_.load(), 0));
        caret_.store(caret);
        SelectOnlyRange(anchor_.load(), caret);
    }

    std::atomic<int> lastFixed_{-1};
    std::atomic<int> caret_{-1};
    std::atomic<int> anchor_{-1};
};
