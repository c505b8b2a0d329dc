#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>

#include "library/lists/FocusableList.h"

// A FocusableList with the shuffle play history: the indexes already played in shuffle order,
// oldest first, filled and read by the play order. Every member takes the list's lock.
template <typename T>
class PlayableList : public FocusableList<T> {
public:
    void ClearHistory() {
        ByteLockGuard guard(this->Lock());
        history_.clear();
    }
    void AppendToHistory(std::int32_t index) {
        ByteLockGuard guard(this->Lock());
        history_.push_back(index);
    }
    // Makes an index already in the history its newest entry; false (nothing changed) when it is
    // not in it.
    bool MoveToNewestInHistory(std::int32_t index) {
        ByteLockGuard guard(this->Lock());
        const auto at = std::find(history_.begin(), history_.end(), index);
        if (at == history_.end()) return false;
        history_.erase(at);
        history_.push_back(index);
        return true;
    }
    bool IsInHistory(std::int32_t index) const {
        ByteLockGuard guard(this->Lock());
        return std::find(history_.begin(), history_.end(), index) != history_.end();
    }
    void DropOldestHistoryEntry() {
        ByteLockGuard guard(this->Lock());
        if (!history_.empty()) history_.pop_front();
    }
    int HistorySize() const {
        ByteLockGuard guard(this->Lock());
        return static_cast<int>(history_.size());
    }
    // Copies of the entries, oldest first.
    std::deque<std::int32_t> HistorySnapshot() const {
        ByteLockGuard guard(this->Lock());
        return history_;
    }

private:
    std::deque<std::int32_t> history_;
};
