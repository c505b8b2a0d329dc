#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/util/ByteLock.h"
#include "library/lists/ItemTraits.h"

// The list container every list of the program is built on: items in order, shared between the
// UI thread and the workers under the container's ByteLock. Each item lives on the heap and never
// moves while it is in the list; the index alone defines order, size and positions.
//
// Locking: members marked "locked" take Lock() for their whole run and must not be called with it
// held; members marked "caller holds Lock()" are for code that already holds it (walking the
// list) or that owns the list on one thread. Positions are stable only while the lock is held;
// an index found by one member and used by another may have moved in between, which callers
// tolerate (reads out of range give the empty item).
//
// Hooks: OnContentChanged runs on the thread that made the change with the lock held, so it must
// not take this container's lock again (it may post messages or read other objects).
template <typename T>
class ItemList {
public:
    ItemList() = default;
    virtual ~ItemList() = default;
    ItemList(const ItemList&) = delete;
    ItemList& operator=(const ItemList&) = delete;

    ByteLock& Lock() const { return lock_; }

    // Set by every change of the content; cleared only by the owners that save or reload the list.
    bool IsModified() const { return modified_.load(std::memory_order_acquire); }
    void SetModified(bool modified) { modified_.store(modified, std::memory_order_release); }

    // Not locked: a snapshot of the number of entries.
    int Size() const { return size_.load(std::memory_order_acquire); }
    bool IsValidIndex(int i) const { return i >= 0 && i < Size(); }

    // Locked. A copy of item i, or of the empty item when i is out of range.
    T GetAt(int i) const {
        ByteLockGuard guard(lock_);
        return GetAtUnlocked(i);
    }
    // Caller holds Lock(). Item i, or the empty item when i is out of range.
    const T& GetAtUnlocked(int i) const { return InRange(i) ? *items_[i] : empty_; }
    // Caller holds Lock(). Item i for changing it in place; null when i is out of range. Not for
    // the parts that make items equal (see ReplaceAtUnlocked), nor, in a local list, for its texts.
    T* MutableAtUnlocked(int i) { return InRange(i) ? items_[i].get() : nullptr; }

    // Caller holds Lock(). The first index whose item is marked focused; -1 when none.
    int FirstFocusedIndex() const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (ListItemFlags(*items_[i]) & ITEM_FOCUSED) return static_cast<int>(i);
        }
        return -1;
    }
    // Caller holds Lock(). Marks item i focused and every other item not focused (i out of range
    // clears every mark). No hook runs.
    void MarkFocused(int i) {
        for (std::size_t j = 0; j < items_.size(); ++j) {
            T& item = *items_[j];
            const std::uint32_t flags = ListItemFlags(item);
            SetListItemFlags(item, static_cast<int>(j) == i ? (flags | ITEM_FOCUSED) : (flags & ~ITEM_FOCUSED));
        }
    }

    // Locked. The first index whose item is selected; -1 when none.
    int FirstSelectedIndex() const {
        ByteLockGuard guard(lock_);
        return FirstSelectedIndexUnlocked();
    }
    // Caller holds Lock().
    int FirstSelectedIndexUnlocked() const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (ListItemFlags(*items_[i]) & ITEM_SELECTED) return static_cast<int>(i);
        }
        return -1;
    }

    // Locked. Whether item i is selected; false for an index out of range.
    bool IsSelected(int i) const {
        ByteLockGuard guard(lock_);
        return IsSelectedUnlocked(i);
    }
    // Caller holds Lock().
    bool IsSelectedUnlocked(int i) const {
        return InRange(i) && (ListItemFlags(*items_[i]) & ITEM_SELECTED) != 0;
    }

    // Locked. Destroys every item (marking the list modified when there were any), and what
    // ClearForRefill kept; then, when the list is marked modified (also from an earlier change),
    // OnContentChanged.
    void Clear() {
        ByteLockGuard guard(lock_);
        spare_.clear();
        spare_.shrink_to_fit();
        RemoveAll(false);
    }

    // Locked. Clear for a list that is filled again at once (a view's filtered copy, at every
    // keystroke): the items' storage is kept, and the appends that follow copy into it, reusing
    // the room of their texts, instead of freeing and allocating each entry again. What is not
    // reused stays until Clear or the list's end.
    void ClearForRefill() {
        ByteLockGuard guard(lock_);
        RemoveAll(true);
    }

    // Locked. Removes every selected item, from the last index down; then, when the list is marked
    // modified, OnContentChanged.
    void EraseSelected() {
        ByteLockGuard guard(lock_);
        for (int i = static_cast<int>(items_.size()) - 1; i >= 0; --i) {
            if (ListItemFlags(*items_[i]) & ITEM_SELECTED) EraseAt(i);
        }
        if (IsModified()) OnContentChanged();
    }

    // Locked. With `unique`, the index of the first equal item when there is one (nothing is added
    // and no hook runs); otherwise appends a copy (PushBack) and gives its index, or -1 when the
    // list takes no more items (CanAdd).
    int Add(const T& item, bool unique) {
        ByteLockGuard guard(lock_);
        if (unique) {
            const int found = IndexOfUnlocked(item);
            if (found >= 0) return found;
        }
        if (!PushBack(item)) return -1;
        return static_cast<int>(items_.size()) - 1;
    }
    // Locked. Add with `unique` always set.
    int AddUnique(const T& item) { return Add(item, true); }

    // Caller holds Lock(). Appends a copy, marks the list modified, calls OnContentChanged. False
    // (nothing changes) when the list takes no more items (CanAdd).
    bool PushBack(const T& item) {
        if (!CanAdd(item)) return false;
        Append(MakeItem(item));
        return true;
    }
    // Caller holds Lock(). The same for an item made elsewhere, taken over as it is (no copy); a
    // refused item is destroyed.
    bool PushBack(std::unique_ptr<T> item) {
        if (!item || !CanAdd(*item)) return false;
        Append(std::move(item));
        return true;
    }

    // Locked. Puts a copy before position `index` (clamped to 0..size), marks the list modified
    // and calls OnContentChanged. Gives the new item's index; -1 when the list takes no more items.
    int Insert(int index, const T& item) {
        ByteLockGuard guard(lock_);
        if (!CanAdd(item)) return -1;
        const int size = static_cast<int>(items_.size());
        const int at = index < 0 ? 0 : (index > size ? size : index);
        items_.insert(items_.begin() + at, std::make_unique<T>(item));
        SyncSize();
        OnItemInserted(*items_[at], at);
        SetModified(true);
        OnContentChanged();
        return at;
    }

    // Locked. Erases the first equal item; then, when the list is marked modified, OnContentChanged.
    void Remove(const T& item) {
        ByteLockGuard guard(lock_);
        EraseAt(IndexOfUnlocked(item));
        if (IsModified()) OnContentChanged();
    }

    // Locked. The first equal item's index; -1 when none.
    int IndexOf(const T& item) const {
        ByteLockGuard guard(lock_);
        return IndexOfUnlocked(item);
    }
    // Caller holds Lock(). A list with an index of its own finds the item there (FindEqualUnlocked).
    int IndexOfUnlocked(const T& item) const { return FindEqualUnlocked(item); }

    // Caller holds Lock(). Erases item i and marks the list modified; an index out of range is
    // ignored. No OnContentChanged.
    void EraseAt(int i) {
        if (!InRange(i)) return;
        OnItemErasing(*items_[i], i);
        items_.erase(items_.begin() + i);
        SyncSize();
        SetModified(true);
    }

    // Caller holds Lock(). Replaces item i by a copy of `item` (its flags included) and marks the
    // list modified; the way to change what makes an item equal to others (a renamed file), which
    // MutableAtUnlocked must not be used for. False for an index out of range or when the list
    // cannot take the new item (CanReplace, asked with the old one gone). No OnContentChanged.
    bool ReplaceAtUnlocked(int i, const T& item) {
        if (!InRange(i)) return false;
        OnItemErasing(*items_[i], i);
        if (!CanReplace(*items_[i], item)) {
            OnItemInserted(*items_[i], i);
            return false;
        }
        *items_[i] = item;
        OnItemInserted(*items_[i], i);
        SetModified(true);
        return true;
    }

    // Caller holds Lock(). Moves item `from` to position `to` (both in range) and marks the list
    // modified. No OnContentChanged.
    void MoveUnlocked(int from, int to) {
        if (!InRange(from) || !InRange(to) || from == to) return;
        OnItemErasing(*items_[from], from);
        std::unique_ptr<T> moved = std::move(items_[from]);
        items_.erase(items_.begin() + from);
        items_.insert(items_.begin() + to, std::move(moved));
        OnItemInserted(*items_[to], to);
        SetModified(true);
    }

    // Caller holds Lock(). Puts the items in a new order without copying them: position p takes
    // the item that was at order[p]. False (nothing changes) unless `order` names every position
    // exactly once. Marks the list modified when anything moved. No OnContentChanged.
    bool ReorderUnlocked(const std::vector<int>& order) {
        const std::size_t size = items_.size();
        if (order.size() != size) return false;
        std::vector<bool> seen(size, false);
        bool moved = false;
        for (std::size_t p = 0; p < size; ++p) {
            const int from = order[p];
            if (!InRange(from) || seen[static_cast<std::size_t>(from)]) return false;
            seen[static_cast<std::size_t>(from)] = true;
            moved = moved || static_cast<std::size_t>(from) != p;
        }
        if (!moved) return true;
        std::vector<std::unique_ptr<T>> reordered;
        reordered.reserve(size);
        for (const int from : order) reordered.push_back(std::move(items_[static_cast<std::size_t>(from)]));
        items_.swap(reordered);
        OnItemsReordered();
        SetModified(true);
        return true;
    }

    // Locked. Copies of every item, in order.
    std::vector<T> Snapshot() const {
        ByteLockGuard guard(lock_);
        std::vector<T> copy;
        copy.reserve(items_.size());
        for (const auto& item : items_) copy.push_back(*item);
        return copy;
    }

protected:
    // Runs with the lock held after a change of the content (see the class comment).
    virtual void OnContentChanged() {}

    // What a derived list keeps beside the items (an index, a size), all called with the lock
    // held: whether one more item may come in; an item has just been put at `position` (every
    // later item moved up by one unless it was appended); the item at `position` is about to go
    // (every later item then moves down by one); every item has gone; the items were reordered.
    // A CanAdd that answers true is followed at once by OnItemInserted of the item's copy.
    virtual bool CanAdd(const T&) const { return true; }
    // Whether `item` may take the place of `current`, asked with `current` already gone from the
    // derived list's sums: CanAdd unless a list says otherwise.
    virtual bool CanReplace(const T& /*current*/, const T& item) const { return CanAdd(item); }
    virtual void OnItemInserted(const T&, int) {}
    virtual void OnItemErasing(const T&, int) {}
    virtual void OnItemsCleared() {}
    // Every item is still there, at positions that may all have changed.
    virtual void OnItemsReordered() {}

    // Caller holds Lock(). The first item equal to `item`; -1 when none. The base walks the list;
    // a derived list with an index of its own answers from it.
    virtual int FindEqualUnlocked(const T& item) const {
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (SameListItem(*items_[i], item)) return static_cast<int>(i);
        }
        return -1;
    }

private:
    bool InRange(int i) const { return i >= 0 && static_cast<std::size_t>(i) < items_.size(); }

    // Caller holds the lock. With `keep`, the items go to the spare storage instead of being freed.
    void RemoveAll(bool keep) {
        if (!items_.empty()) {
            if (keep) {
                // From the last down, so that the appends that follow (which take from the back)
                // reuse the storage in the order it held the items: a refill with much the same
                // entries finds each text's room already the right size.
                spare_.reserve(spare_.size() + items_.size());
                for (auto it = items_.rbegin(); it != items_.rend(); ++it) spare_.push_back(std::move(*it));
            }
            items_.clear();
            SyncSize();
            OnItemsCleared();
            SetModified(true);
        }
        if (IsModified()) OnContentChanged();
    }

    // Caller holds the lock. The tail of PushBack.
    void Append(std::unique_ptr<T> item) {
        items_.push_back(std::move(item));
        SyncSize();
        OnItemInserted(*items_.back(), static_cast<int>(items_.size()) - 1);
        SetModified(true);
        OnContentChanged();
    }

    // Caller holds the lock. A copy of `item`, in kept storage when there is some.
    std::unique_ptr<T> MakeItem(const T& item) {
        if (spare_.empty()) return std::make_unique<T>(item);
        std::unique_ptr<T> reused = std::move(spare_.back());
        spare_.pop_back();
        // The storage of the appends that follow, asked for ahead with the intent to write: a
        // refill copies thousands of entries in a row, each into storage long out of the cache.
        if (spare_.size() > kSpareAhead) {
            const char* ahead = reinterpret_cast<const char*>(spare_[spare_.size() - 1 - kSpareAhead].get());
            for (std::size_t at = 0; at < sizeof(T); at += 64) __builtin_prefetch(ahead + at, 1);
        }
        *reused = item;
        return reused;
    }

    void SyncSize() { size_.store(static_cast<int>(items_.size()), std::memory_order_release); }

    static constexpr std::size_t kSpareAhead = 8;

    mutable ByteLock lock_;
    std::atomic<bool> modified_{false};
    std::vector<std::unique_ptr<T>> items_;
    std::vector<std::unique_ptr<T>> spare_;  // kept by ClearForRefill for the appends that follow
    std::atomic<int> size_{0};
    T empty_{};
};
