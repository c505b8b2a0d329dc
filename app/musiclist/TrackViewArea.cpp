/*
 * Chooses which of three track views the music list window shows and passes the window's menu
 * commands on to it. Nothing records the choice: Shown() works it out each time from which view is
 * visible and has a list bound, and the queries and commands branch on that answer. With no view
 * showing, queries return their empty value and commands do nothing. Create has to come first;
 * after it the views are hidden and unbound until one of the Show calls binds a list and makes its
 * view visible.
 */
#include "app/musiclist/TrackViewArea.h"

#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/collections/RadioSlots.h"

std::unique_ptr<TrackArea> MakeTrackArea() { return std::make_unique<TrackViewArea>(); }

namespace {

template <typename L>
int CountSelectedOf(const L& list) {
    // Held over the whole walk, so the size and the flags are read from one state of the list;
    // GetAtUnlocked takes no lock of its own.
    ByteLockGuard guard(list.Lock());
    int count = 0;
    for (int i = 0; i < list.Size(); ++i)
        if (list.GetAtUnlocked(i).itemFlags & ITEM_SELECTED) ++count;
    return count;
}

}  // namespace

// Self is deduced as const or non-const, so const queries hand `op` a const view. The switch is
// resolved at run time, so `op` has to compile for all three view types. It isn't called at all
// for None, which is why callers give their result a default first.
template <typename Self, typename Op>
void TrackViewArea::OnShownView(Self& self, Op op) {
    switch (self.Shown()) {
        case TrackViewKind::Local:
            op(self.local_);
            break;
        case TrackViewKind::Online:
            op(self.online_);
            break;
        case TrackViewKind::Radio:
            op(self.radio_);
            break;
        case TrackViewKind::None:
            break;
    }
}

void TrackViewArea::Create(GuiContainer* window) {
    // Placed by the first Layout; the form with a rectangle also makes the online view's spinner.
    local_.Create(window, Rect{});
    online_.Create(window, Rect{});
    radio_.Create(window, Rect{});
    // Creating detaches a view from what it showed while its list stays bound; the window may
    // have shown a list before its area existed (its category column picks a first tab), so the
    // views start unbound and the next Show binds again.
    local_.SetList(nullptr);
    online_.SetList(nullptr);
    radio_.SetList(nullptr);
    // Leaves nothing visible, so Shown() answers None until the first Show call.
    HideAll();
}

// Views are detached before their lists are unbound. With no list bound, Shown() reports None
// whatever a view's visibility flag says.
void TrackViewArea::Detach() {
    local_.Detach();
    online_.Detach();
    radio_.Detach();
    local_.SetList(nullptr);
    online_.SetList(nullptr);
    radio_.SetList(nullptr);
}

// The local and online views share one rectangle, as they take turns in the same place; radios get
// their own.
void TrackViewArea::Layout(const Rect& tracks, const Rect& radios) {
    SetBoundsFromRect(tracks, local_);
    SetBoundsFromRect(tracks, online_);
    SetBoundsFromRect(radios, radio_);
}

void TrackViewArea::SetAddCommand(std::function<void(bool folder)> command) {
    // An empty function is passed on as null. Wrapped in the lambda below it would look like a set
    // command and throw std::bad_function_call when called.
    if (!command) {
        local_.SetAddCommand(nullptr);
        return;
    }
    // Turns the view's menu id into the window's flag: kMenuAddFolder gives true, every other id
    // false.
    local_.SetAddCommand([command = std::move(command)](std::int32_t id) {
        command(id == LocalTrackView::kMenuAddFolder);
    });
}

void TrackViewArea::HideAll() {
    local_.Hide();
    online_.Hide();
    radio_.Hide();
}

// A null list changes nothing. The other views aren't hidden here, so a caller that switches kind
// calls HideAll first.
void TrackViewArea::ShowLocal(std::shared_ptr<LocalList> list) {
    if (!list) return;
    // The same list again keeps its scroll place and filtered state.
    if (local_.FullList() != list.get()) local_.SetList(std::move(list));
    local_.Show();
}

void TrackViewArea::ShowOnline(std::shared_ptr<OnlineList> list, bool readOnly) {
    if (!list) return;
    if (online_.FullList() != list.get()) online_.SetList(std::move(list));
    // Set on every call, even when the list is already bound, because the same list may be shown
    // with a different flag.
    online_.SetReadOnly(readOnly);
    online_.Show();
}

void TrackViewArea::ShowRadios(ListCollection& radios) {
    // The collection comes by reference, so its address decides whether it is already bound; only
    // a different one is wrapped and set.
    if (radio_.FullList() != &radios) radio_.SetList(RadioView::Shared(radios));
    radio_.Show();
}

// A view counts only when it is both visible and bound, which lets the callers below dereference
// FullList() without a null check. The order matters if two views are visible at once: local wins
// over online, and online over radio.
TrackViewKind TrackViewArea::Shown() const {
    if (local_.IsVisible() && local_.FullList()) return TrackViewKind::Local;
    if (online_.IsVisible() && online_.FullList()) return TrackViewKind::Online;
    if (radio_.IsVisible() && radio_.FullList()) return TrackViewKind::Radio;
    return TrackViewKind::None;
}

Rect TrackViewArea::ShownRect() const {
    Rect rect{};
    OnShownView(*this, [&](const auto& view) { rect = view.GetRect(); });
    return rect;
}

GuiWidget* TrackViewArea::ShownView() {
    GuiWidget* widget = nullptr;
    OnShownView(*this, [&](auto& view) { widget = &view; });
    return widget;
}

void TrackViewArea::Filter(std::u16string_view text) {
    const TrackViewKind shown = Shown();
    // A blank text leaves filtered mode in every view; only the shown one filters.
    local_.SetSearchText(shown == TrackViewKind::Local ? text : std::u16string_view{});
    online_.SetSearchText(shown == TrackViewKind::Online ? text : std::u16string_view{});
    radio_.SetSearchText(shown == TrackViewKind::Radio ? text : std::u16string_view{});
}

void TrackViewArea::ClearFilter() {
    local_.ClearSearch();
    online_.ClearSearch();
    radio_.ClearSearch();
}

void TrackViewArea::ResumeFilter() {
    // Only switches filtered mode on; the search text isn't touched here.
    OnShownView(*this, [](auto& view) { view.SetFiltered(true); });
}

bool TrackViewArea::IsFiltered() const {
    bool filtered = false;
    OnShownView(*this, [&](const auto& view) { filtered = view.IsFiltered(); });
    return filtered;
}

void TrackViewArea::CenterOnPlaying() {
    // The focus index counts items of the full list, while a filtered view shows only the matches,
    // so centring is skipped while a filter is on.
    switch (Shown()) {
        case TrackViewKind::Local:
            if (local_.IsPlayingList() && !local_.IsFiltered()) local_.CenterOn(local_.FullList()->GetFocusIndex());
            break;
        case TrackViewKind::Online:
            if (online_.IsPlayingList() && !online_.IsFiltered())
                online_.CenterOn(online_.FullList()->GetFocusIndex());
            break;
        case TrackViewKind::Radio: {
            ListCollection* radios = radio_.FullList();
            ListRef playing = GetLastPlayedList();
            // Here the rows are radios, so the row wanted is that of the playing list itself, not
            // of a track. It is looked up only when a radio is the source and the last played list
            // belongs to the collection on show.
            if (IsRadioSource() && !radio_.IsFiltered() && FindListCollection(playing) == radios)
                radio_.CenterOn(radios->IndexOf(playing));
            break;
        }
        case TrackViewKind::None:
            break;
    }
}

bool TrackViewArea::IsReadOnly() const {
    bool readOnly = false;
    OnShownView(*this, [&](const auto& view) { readOnly = view.IsReadOnly(); });
    return readOnly;
}

// Counts the whole bound list, including items that a filter keeps out of sight.
int TrackViewArea::FullSize() const {
    int size = 0;
    OnShownView(*this, [&](const auto& view) { size = view.FullList()->Size(); });
    return size;
}

int TrackViewArea::SelectedCount() const {
    int count = 0;
    OnShownView(*this, [&](const auto& view) { count = CountSelectedOf(*view.FullList()); });
    return count;
}

void TrackViewArea::SelectAllItems() {
    OnShownView(*this, [](auto& view) {
        // Runs over the full list, not just the filtered rows; with five items the range is 0 to
        // 4.
        view.FullList()->SelectRange(0, view.FullList()->Size() - 1);
        view.Redraw();
    });
}

void TrackViewArea::ClearSelection() {
    OnShownView(*this, [](auto& view) {
        view.FullList()->ClearSelection();
        view.Redraw();
    });
}

void TrackViewArea::InvertSelection() {
    OnShownView(*this, [](auto& view) {
        view.FullList()->InvertSelection();
        view.Redraw();
    });
}

void TrackViewArea::DeleteSelected() {
    // IsReadOnly() is false when no view shows, so that case passes this check and ends in the
    // None branch.
    if (IsReadOnly()) return;
    switch (Shown()) {
        case TrackViewKind::Local:
            // The Edit menu takes the entries out as they are: no player stop, no new selection.
            local_.FullList()->EraseSelected();
            local_.Redraw();
            break;
        case TrackViewKind::Online:
            online_.FullList()->EraseSelected();
            online_.Redraw();
            break;
        case TrackViewKind::Radio:
            // Radios are deleted through the view instead of directly on the list, and no redraw
            // is asked for here.
            radio_.DeleteSelected();
            break;
        case TrackViewKind::None:
            break;
    }
}

void TrackViewArea::DeleteAll() {
    if (IsReadOnly()) return;
    switch (Shown()) {
        case TrackViewKind::Local:
            local_.FullList()->Clear();
            local_.Redraw();
            break;
        case TrackViewKind::Online:
            online_.FullList()->Clear();
            online_.Redraw();
            break;
        case TrackViewKind::Radio:
            radio_.DeleteAll();
            break;
        case TrackViewKind::None:
            break;
    }
}

// Each list type has its own sort function, hence a switch and not OnShownView.
void TrackViewArea::SortBy(ListSortKey key) {
    switch (Shown()) {
        case TrackViewKind::Local:
            SortLocalList(*local_.FullList(), key);
            local_.Redraw();
            break;
        case TrackViewKind::Online:
            SortOnlineList(*online_.FullList(), key);
            online_.Redraw();
            break;
        case TrackViewKind::Radio:
            SortRadios(*radio_.FullList(), key);
            radio_.Redraw();
            break;
        case TrackViewKind::None:
            break;
    }
}

void TrackViewArea::ShowRowMenu(TrackViewKind kind, int row) {
    // The view asked for its menu with its bound list's index; it may have been hidden or bound to
    // another list since (the message waited in the queue), and then no menu opens.
    switch (kind) {
        case TrackViewKind::Local:
            if (local_.IsVisible()) local_.ShowMenu(row);
            break;
        case TrackViewKind::Online:
            if (online_.IsVisible()) online_.ShowMenu(row);
            break;
        case TrackViewKind::Radio:
            if (radio_.IsVisible()) radio_.ShowMenu(row);
            break;
        case TrackViewKind::None:
            break;
    }
}
