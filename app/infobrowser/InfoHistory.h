#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The pages the information browser went through, for its back and forward buttons: the entries
// up to and including the shown one, then the ones back stepped over. Each remembers the tab and
// the scroll position to come back to. Lives for the process; UI thread only.
struct InfoHistoryEntry {
    std::u16string id;
    std::int32_t tab = 0;
    std::int32_t scroll = -1;  // -1: the view starts at its top
};

class InfoHistory {
public:
    // The entry on show; null while the history is empty.
    const InfoHistoryEntry* Shown() const;
    bool IsShown(std::u16string_view id) const;
    // Keeps the shown entry's tab and scroll position before the browser leaves it.
    void SaveShown(std::int32_t tab, std::int32_t scroll);
    // Drops what lies after the shown entry and shows a new one for the id at its first tab.
    void Push(std::u16string_view id);
    // A tab change on the shown page becomes a step of its own, so that back returns to the tab
    // left; nothing for an empty id or when the shown entry already has that tab.
    void RecordTab(std::u16string_view id, std::int32_t tab, std::int32_t scroll);

    bool CanGoBack() const { return position_ > 1; }
    bool CanGoForward() const { return position_ < entries_.size(); }
    // One step; false (nothing changes) at either end.
    bool GoBack();
    bool GoForward();

    // The number of entries up to and including the shown one.
    std::size_t Position() const { return position_; }
    std::size_t Size() const { return entries_.size(); }
    const InfoHistoryEntry& At(std::size_t i) const { return entries_[i]; }
    void Clear();

private:
    void CutAfterShown();

    std::vector<InfoHistoryEntry> entries_;
    std::size_t position_ = 0;
};
