#pragma once

#include "library/lists/SelectableList.h"

// A SelectableList with a current item: the entry that plays or played last, marked ITEM_FOCUSED.
// OnFocusChanged runs with the lock held, on the thread that set the focus; it must not take this
// list's lock.
template <typename T>
class FocusableList : public SelectableList<T> {
public:
    // Locked. Marks item i focused and every other item not (i out of range clears every mark);
    // OnFocusChanged, still under the lock, when the first focused index changed.
    virtual void SetFocusIndex(int i) {
        ByteLockGuard guard(this->Lock());
        const int before = this->FirstFocusedIndex();
        this->MarkFocused(i);
        if (this->FirstFocusedIndex() != before) OnFocusChanged();
    }

    // Locked. The first focused index, -1 when none.
    virtual int GetFocusIndex() const {
        ByteLockGuard guard(this->Lock());
        return this->FirstFocusedIndex();
    }

protected:
    virtual void OnFocusChanged() {}
};
