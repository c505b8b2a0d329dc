/*
 * Holds one view each for local tracks, online tracks and radios, and passes every operation to
 * the one that is shown. Which one that is gets worked out from visibility and bound list on each
 * call, not stored. The Show methods do not hide the other views, so HideAll has to come first
 * when the kind changes. Filtering fills a separate copy beside the full list, while selecting,
 * deleting and sorting work on the full list. With no view shown, these operations do nothing.
 */
#include "app/musiclist/PlainTrackArea.h"

#include <vector>

#include "app/lists/ListFilter.h"
#include "core/util/Trim.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"
#include "library/operations/LibraryOperations.h"

std::unique_ptr<TrackArea> MakeTrackArea() { return std::make_unique<PlainTrackArea>(); }

namespace {

// Holds the list's lock for the whole count, which is why the entries are read with the unlocked
// getter.
template <typename L>
int CountSelectedOf(const L& list) {
    ByteLockGuard guard(list.Lock());
    int count = 0;
    for (int i = 0; i < list.Size(); ++i)
        if (list.GetAtUnlocked(i).itemFlags & ITEM_SELECTED) ++count;
    return count;
}

// Fills the view's filtered copy with the matches from the full list; the full list itself stays
// as it is.
template <typename L>
void Refill(SelectableListView<L>& view, std::u16string_view text) {
    L* full = view.FullList();
    if (!full) return;
    FillFilteredCopy(*full, view.FilteredCopy(), ListFilterKey(text));
    // Switched off and on again so that a view already filtered by an earlier text enters the mode
    // afresh with the new rows.
    view.SetFiltered(false);
    view.SetFiltered(true);
    view.UpdateScrollRange();
}

// The view leaves filtered mode before the copy is emptied, so it never shows the copy while that
// is being cleared.
template <typename L>
void Unfilter(SelectableListView<L>& view) {
    view.LeaveFiltered();
    view.FilteredCopy().Clear();
    view.FilteredCopy().SetModified(false);
}

// The radios of the radio view are a process-wide collection: the view's share owns nothing.
std::shared_ptr<ListCollection> Unowned(ListCollection& collection) {
    // Shares an empty owner but points at the collection: get() returns its address, the use count
    // is 0, and nothing is deleted at the end. The collection must outlive the view's use of it.
    return std::shared_ptr<ListCollection>(std::shared_ptr<ListCollection>(), &collection);
}

// Radios are lists of their own: deleting one removes its file and its entry.
void DeleteRadios(ListCollection& radios, bool selectedOnly) {
    // Runs from the end so that a deletion moves only entries already handled: with 1 and 3
    // selected, 3 goes first and 1 is still at index 1.
    for (int i = radios.Size() - 1; i >= 0; --i) {
        if (selectedOnly && !radios.IsSelected(i)) continue;
        DeleteList(radios.GetAt(i));
    }
}

}  // namespace

// op is compiled for all three list types, so whatever it calls must exist in each of them. It is
// not called when nothing is shown, so callers set their result beforehand. Although the method is
// const, op gets a list it may change.
template <typename Op>
void PlainTrackArea::OnShownList(Op op) const {
    switch (Shown()) {
        case TrackViewKind::Local:
            if (LocalList* list = local_.FullList()) op(*list);
            break;
        case TrackViewKind::Online:
            if (OnlineList* list = online_.FullList()) op(*list);
            break;
        case TrackViewKind::Radio:
            if (ListCollection* list = radio_.FullList()) op(*list);
            break;
        case TrackViewKind::None:
            break;
    }
}

void PlainTrackArea::Create(GuiContainer* window) {
    local_.Create(window, 21, true);
    online_.Create(window, 21, true);
    radio_.Create(window, 21, true);
    // Leaves the area with nothing shown until one of the Show methods is called.
    HideAll();
}

// The views leave the window first and then give up their lists, so that a closed window keeps no
// list alive through them.
void PlainTrackArea::Detach() {
    local_.Detach();
    online_.Detach();
    radio_.Detach();
    local_.BindList(nullptr);
    online_.BindList(nullptr);
    radio_.BindList(nullptr);
}

// Local and online tracks share one rectangle and radios have their own. Hidden views are placed
// too, so showing one later needs no new layout.
void PlainTrackArea::Layout(const Rect& tracks, const Rect& radios) {
    SetBoundsFromRect(tracks, local_);
    SetBoundsFromRect(tracks, online_);
    SetBoundsFromRect(radios, radio_);
}

void PlainTrackArea::HideAll() {
    local_.Hide();
    online_.Hide();
    radio_.Hide();
}

// A null list changes nothing, and a list that is already bound is not bound again.
void PlainTrackArea::ShowLocal(std::shared_ptr<LocalList> list) {
    if (!list) return;
    if (local_.FullList() != list.get()) local_.BindList(std::move(list));
    local_.Show();
}

void PlainTrackArea::ShowOnline(std::shared_ptr<OnlineList> list, bool readOnly) {
    if (!list) return;
    if (online_.FullList() != list.get()) online_.BindList(std::move(list));
    // Set on every call, since the same list may be shown again with a different answer.
    onlineReadOnly_ = readOnly;
    online_.Show();
}

void PlainTrackArea::ShowRadios(ListCollection& radios) {
    // Compared by address, because Unowned makes a new pointer object on each call.
    if (radio_.FullList() != &radios) radio_.BindList(Unowned(radios));
    radio_.Show();
}

// A visible view without a list counts as not shown. Any result but None therefore means that
// view's FullList() is not null, and the delete and sort methods rely on this when they
// dereference it.
TrackViewKind PlainTrackArea::Shown() const {
    if (local_.IsVisible() && local_.FullList()) return TrackViewKind::Local;
    if (online_.IsVisible() && online_.FullList()) return TrackViewKind::Online;
    if (radio_.IsVisible() && radio_.FullList()) return TrackViewKind::Radio;
    return TrackViewKind::None;
}

Rect PlainTrackArea::ShownRect() const {
    switch (Shown()) {
        case TrackViewKind::Local:
            return local_.GetRect();
        case TrackViewKind::Online:
            return online_.GetRect();
        case TrackViewKind::Radio:
            return radio_.GetRect();
        case TrackViewKind::None:
            break;
    }
    return {};
}

GuiWidget* PlainTrackArea::ShownView() {
    switch (Shown()) {
        case TrackViewKind::Local:
            return &local_;
        case TrackViewKind::Online:
            return &online_;
        case TrackViewKind::Radio:
            return &radio_;
        case TrackViewKind::None:
            break;
    }
    return nullptr;
}

void PlainTrackArea::Filter(std::u16string_view text) {
    // Text made only of blanks counts as no filter, so it clears instead of matching.
    if (TrimBlanks(text).empty()) {
        ClearFilter();
        return;
    }
    switch (Shown()) {
        case TrackViewKind::Local:
            Refill(local_, text);
            break;
        case TrackViewKind::Online:
            Refill(online_, text);
            break;
        case TrackViewKind::Radio:
            Refill(radio_, text);
            break;
        case TrackViewKind::None:
            break;
    }
}

// Clears all three views, not just the shown one, because a view hidden since then may still be
// filtered.
void PlainTrackArea::ClearFilter() {
    Unfilter(local_);
    Unfilter(online_);
    Unfilter(radio_);
}

// Turns the mode back on without filling the copy again, so the rows are those of the last Filter
// call.
void PlainTrackArea::ResumeFilter() {
    switch (Shown()) {
        case TrackViewKind::Local:
            local_.SetFiltered(true);
            break;
        case TrackViewKind::Online:
            online_.SetFiltered(true);
            break;
        case TrackViewKind::Radio:
            radio_.SetFiltered(true);
            break;
        case TrackViewKind::None:
            break;
    }
}

bool PlainTrackArea::IsFiltered() const {
    switch (Shown()) {
        case TrackViewKind::Local:
            return local_.IsFiltered();
        case TrackViewKind::Online:
            return online_.IsFiltered();
        case TrackViewKind::Radio:
            return radio_.IsFiltered();
        case TrackViewKind::None:
            break;
    }
    return false;
}

void PlainTrackArea::CenterOnPlaying() {
    switch (Shown()) {
        case TrackViewKind::Local:
            // The focus index counts entries of the full list and would point at the wrong row in
            // a filtered view, so that case is skipped.
            if (local_.FullList() == GetPlayingLocalList().get() && !local_.IsFiltered())
                local_.CenterOn(local_.FullList()->GetFocusIndex());
            break;
        case TrackViewKind::Online:
            if (online_.FullList() == GetPlayingOnlineList().get() && !online_.IsFiltered())
                online_.CenterOn(online_.FullList()->GetFocusIndex());
            break;
        case TrackViewKind::Radio: {
            ListCollection* radios = radio_.FullList();
            ListRef playing = GetLastPlayedList();
            // Here a row is a whole radio, so the row to centre is the last played radio's place
            // in this collection, and only if it belongs to the one shown.
            if (IsRadioSource() && !radio_.IsFiltered() && FindListCollection(playing) == radios)
                radio_.CenterOn(radios->IndexOf(playing));
            break;
        }
        case TrackViewKind::None:
            break;
    }
}

bool PlainTrackArea::IsReadOnly() const {
    // Filtered rows are a copy, while deleting and sorting act on the full list, so a filtered
    // view counts as read-only whatever its kind.
    if (IsFiltered()) return true;
    return Shown() == TrackViewKind::Online && onlineReadOnly_;
}

int PlainTrackArea::FullSize() const {
    // Stays 0 when nothing is shown.
    int size = 0;
    OnShownList([&](const auto& list) { size = list.Size(); });
    return size;
}

int PlainTrackArea::SelectedCount() const {
    int count = 0;
    OnShownList([&](const auto& list) { count = CountSelectedOf(list); });
    return count;
}

void PlainTrackArea::SelectAllItems() {
    // Both ends are included: five entries give 0 to 4.
    OnShownList([](auto& list) { list.SelectRange(0, list.Size() - 1); });
}

void PlainTrackArea::ClearSelection() {
    OnShownList([](auto& list) { list.ClearSelection(); });
}

void PlainTrackArea::InvertSelection() {
    OnShownList([](auto& list) { list.InvertSelection(); });
}

// Tracks are erased from their list, but a radio row is a list itself and has to go through
// DeleteRadios. IsReadOnly is not consulted here, in DeleteAll or in SortBy; asking it first is up
// to the caller.
void PlainTrackArea::DeleteSelected() {
    switch (Shown()) {
        case TrackViewKind::Local:
        case TrackViewKind::Online:
            OnShownList([](auto& list) { list.EraseSelected(); });
            break;
        case TrackViewKind::Radio:
            DeleteRadios(*radio_.FullList(), true);
            break;
        case TrackViewKind::None:
            break;
    }
}

void PlainTrackArea::DeleteAll() {
    switch (Shown()) {
        case TrackViewKind::Local:
        case TrackViewKind::Online:
            // The list stays and only its entries go, whereas each radio below is deleted as a
            // list.
            OnShownList([](auto& list) { list.Clear(); });
            break;
        case TrackViewKind::Radio:
            DeleteRadios(*radio_.FullList(), false);
            break;
        case TrackViewKind::None:
            break;
    }
}

// Each kind has its own sort function, and each one is given the full list.
void PlainTrackArea::SortBy(ListSortKey key) {
    switch (Shown()) {
        case TrackViewKind::Local:
            SortLocalList(*local_.FullList(), key);
            break;
        case TrackViewKind::Online:
            SortOnlineList(*online_.FullList(), key);
            break;
        case TrackViewKind::Radio:
            SortRadios(*radio_.FullList(), key);
            break;
        case TrackViewKind::None:
            break;
    }
}
