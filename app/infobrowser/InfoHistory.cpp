/*
 * Keeps visited pages in one list with a cursor, position_, that counts the entries up to the
 * shown one. The shown entry is therefore at index position_ - 1, and 0 means an empty history.
 * Stepping back or forward moves the cursor alone, while adding an entry first drops those ahead
 * of it.
 */
#include "app/infobrowser/InfoHistory.h"

const InfoHistoryEntry* InfoHistory::Shown() const {
    if (position_ == 0 || position_ > entries_.size()) return nullptr;
    return &entries_[position_ - 1];
}

bool InfoHistory::IsShown(std::u16string_view id) const {
    const InfoHistoryEntry* shown = Shown();
    return shown && shown->id == id;
}

void InfoHistory::SaveShown(std::int32_t tab, std::int32_t scroll) {
    if (position_ == 0 || position_ > entries_.size()) return;
    entries_[position_ - 1].tab = tab;
    entries_[position_ - 1].scroll = scroll;
}

void InfoHistory::CutAfterShown() {
    if (position_ < entries_.size()) entries_.resize(position_);
}

void InfoHistory::Push(std::u16string_view id) {
    CutAfterShown();
    entries_.push_back({std::u16string(id), 0, -1});
    position_ = entries_.size();
}

// With A, B, C stored and B shown, a new tab drops C and appends a third entry, so back returns to
// B.
void InfoHistory::RecordTab(std::u16string_view id, std::int32_t tab, std::int32_t scroll) {
    const InfoHistoryEntry* shown = Shown();
    if (id.empty() || !shown || shown->tab == tab) return;
    CutAfterShown();
    entries_.push_back({std::u16string(id), tab, scroll});
    position_ = entries_.size();
}

bool InfoHistory::GoBack() {
    if (!CanGoBack()) return false;
    --position_;
    return true;
}

bool InfoHistory::GoForward() {
    if (!CanGoForward()) return false;
    ++position_;
    return true;
}

void InfoHistory::Clear() {
    entries_.clear();
    position_ = 0;
}
