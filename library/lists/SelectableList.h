#pragma once

#include <atomic>

#include "library/lists/ItemList.h"

// An ItemList with a selection. The entries up to and including the last fixed index are built-in:
// the list views do not let them be dragged, and the stores save only what follows them.
//
// OnSelectionChanged runs on the thread that changed the selection, after the lock was released.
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
    std::atomic<int> lastFixed_{-1};
    std::atomic<int> caret_{-1};
    std::atomic<int> anchor_{-1};
};
