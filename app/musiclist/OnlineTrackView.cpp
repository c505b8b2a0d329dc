/*
 * Shows an online list as rows and follows its loading. On each tick the view asks whether the
 * list has loaded and moves between waiting with a spinner, a failure message, and rows. Painting
 * a row that has no name asks for the track's details and writes them back into the shown list.
 * The menu runs in two steps: ContextMenu only posts a message with the row, and ShowMenu builds
 * the menu, waits for a choice and passes it to RunMenuCommand.
 */
#include "app/musiclist/OnlineTrackView.h"

#include <algorithm>

#include "app/musiclist/TrackListViewLinks.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayerCommands.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/OpenLists.h"
#include "library/lists/MarkedLists.h"
#include "library/stores/TrackNameCache.h"
#include "platform/Cursor.h"

OnlineTrackView::OnlineTrackView() = default;

OnlineTrackView::~OnlineTrackView() { spinner_.Destroy(); }

// The spinner starts hidden because no list may be bound yet; Tick shows it when there is
// something to wait for. OnSize is called here so that it has a place before that.
void OnlineTrackView::OnCreated() {
    spinner_.Create(20, this);
    spinner_.Hide();
    OnSize();
}

// A failure belongs to the list that was shown before, so the flag is cleared and the new list
// starts out as waiting.
void OnlineTrackView::SetList(std::shared_ptr<OnlineList> list) {
    fetchFailed_ = false;
    TrackListView::SetList(std::move(list));
}

void OnlineTrackView::OnSize() {
    // Centres the 20 by 20 spinner; a 380 by 269 view puts it at 180, 124, as the halves are
    // rounded down.
    spinner_.Move((w_ - 20) / 2, (h_ - 20) / 2);
    TrackListView::OnSize();
}

// Each branch redraws only when the state changes, so a list that stays loaded, waiting or failed
// causes no repaint from here. The base Tick runs last in every state.
void OnlineTrackView::Tick(bool force) {
    if (OnlineList* list = FullList()) {
        if (list->IsLoaded()) {
            fetchFailed_ = false;
            if (spinner_.IsVisible()) {
                spinner_.Hide();
                // The number of rows is known only now, so the scroll range is worked out before
                // the rows are drawn.
                UpdateScrollRange();
                Redraw();
            }
        } else {
            // Once failed, the view keeps saying so until the list arrives or another is shown:
            // the fetch worker forgets old failures when the list is asked for again.
            if (!fetchFailed_ && ViewListFetchFailed(*list)) {
                // Set before the test below, so the same tick that learns of the failure also
                // hides the spinner.
                fetchFailed_ = true;
                Redraw();
            }
            if (fetchFailed_) {
                if (spinner_.IsVisible()) {
                    spinner_.Hide();
                    Redraw();
                }
            } else if (spinner_.IsHidden()) {
                spinner_.Show();
                ScrollBarControl().Hide();
                Redraw();
            }
        }
    } else if (spinner_.IsVisible()) {
        // Without a list there is nothing to wait for.
        spinner_.Hide();
    }
    TrackListView::Tick(force);
}

// Compares the list objects themselves, not their contents, and uses the full list, so a filtered
// view of the playing list still counts.
bool OnlineTrackView::IsPlayingList() const {
    const OnlineList* full = FullList();
    return full && GetPlayingOnlineList().get() == full;
}

// The row counts the shown entries and is turned into an index of the full list, so playing from a
// filtered view continues through the whole list.
void OnlineTrackView::Activate(int row) {
    const int index = FullIndexOfRow(row);
    if (index < 0) return;
    ViewPlayOnlineList(SharedFullList(), index);
}

void OnlineTrackView::ContextMenu(int row) { PostRowMenu(NOTIFY_ONLINE_TRACK_MENU, row); }

void OnlineTrackView::DeletePressed() {
    if (!EraseSelection()) return;
    AfterRemove();
    Redraw();
}

// Asks for a stop only when the track being removed is the one playing and it plays from this very
// list as an album or playlist. The same track playing from another list goes on.
void OnlineTrackView::BeforeRemove(const OnlineTrack& track) {
    const std::uint8_t kind = GetLastPlayedList().kind;
    if ((kind == LIST_KIND_ALBUM || kind == LIST_KIND_PLAYLIST) && IsPlayingList() &&
        NowPlayingSnapshot().track.track.id == track.track.id)
        ViewRequestStop();
}

void OnlineTrackView::AfterRemove() { RefreshNowPlayingMarks(); }

std::u16string OnlineTrackView::DurationText(const OnlineTrack& track) {
    // The division drops the remainder, so 215400 gives 215; a duration of zero or less passes
    // false as the second argument.
    return RowDurationText(track.duration / 1000, track.duration > 0);
}

// Fills the caller's track first, then the list's own entry, so that later paints find the name
// without asking again.
bool OnlineTrackView::ResolveTrack(OnlineTrack& track, int row) {
    if (!RequestTrackInfo(track)) return false;
    OnlineList* list = ShownList();
    // Taken after the request and held over both the check and the writes, so the entry cannot be
    // exchanged between them.
    ByteLockGuard guard(list->Lock());
    OnlineTrack* live = list->MutableAtUnlocked(row);
    // The row may hold another track by now, or may have got its name elsewhere; in both cases the
    // entry is left alone.
    if (live && live->SameItem(track) && live->track.name.empty()) {
        live->track.name = track.track.name;
        live->track.status = track.track.status;
        live->album = track.album;
        live->owner = track.owner;
        live->artists = track.artists;
        // A duration the list already has wins over the fetched one.
        if (live->duration <= 0) live->duration = track.duration;
        list->SetModified(true);
    }
    // Also true when the list's entry was not written: the caller's track has its texts and can be
    // painted.
    return true;
}

void OnlineTrackView::PaintItem(Canvas& canvas, OnlineTrack& track, std::uint32_t state, int row) {
    const bool hovered = (state & kRowHovered) != 0;
    const std::uint32_t color =
        Theme::TextColor((track.itemFlags & ITEM_SELECTED) != 0 || hovered, (state & kRowPlaying) != 0);
    std::int32_t right = canvas.ClipWidth();
    bool durationShown = false;
    if (gSettings.listShowDuration)
        durationShown = DrawRowDuration(canvas, DurationText(track), right, RowHeight(), color);
    // A track with a name never causes a request. Without one the row shows the placeholder and
    // ends here, with no artists or album.
    if (track.track.name.empty() && !ResolveTrack(track, row)) {
        DrawRowText(canvas, u"???", 20, right, color);
        return;
    }
    DrawRowText(canvas, track.track.name, 20, right, color);
    // x is the end of the text so far. A title 100 wide ends at 120, so the first dot is drawn at
    // 128 and the artist at 140; an artist 50 wide moves x to 190 for the next dot.
    std::int32_t x = 20 + RowTextWidth(track.track.name);
    if (gSettings.listShowArtist) {
        for (const IdName& artist : track.artists) {
            DrawRowDot(canvas, x + 8, color);
            x += 20;
            if (x < right) {
                DrawRowText(canvas, artist.name, x, right, color);
                x += RowTextWidth(artist.name);
            }
        }
    }
    if (gSettings.listShowAlbum && !track.album.name.empty()) {
        DrawRowDot(canvas, x + 8, color);
        if (x + 20 < right) DrawRowText(canvas, track.album.name, x + 20, right, color);
    }
    if (durationShown || hovered) DrawRowFade(canvas, right);
}

void OnlineTrackView::PaintEmptyHint(Canvas& back, const Rect& view) {
    const OnlineList* list = FullList();
    if (!list) return;
    const Rect area{view.x, view.y, view.w, view.h - 2};
    // Tested before IsLoaded, because a failed list is not loaded either and would otherwise show
    // nothing.
    if (fetchFailed_) {
        DrawCentredHint(back, kFetchFailedHint, area);
        return;
    }
    if (!list->IsLoaded()) return;  // the spinner shows
    // The two special lists are single objects and are told apart by address; any other list gets
    // the search hint.
    if (list == &gBannedList)
        DrawCentredHint(back, u"还没有不再播放的音乐", area);
    else if (list == &gFavoriteList)
        DrawCentredHint(back, u"还没有喜爱的音乐", area);
    else
        DrawCentredHint(back, u"从 [音乐导航] 窗口\n可以搜索在线音乐", area);
}

PopupMenu OnlineTrackView::BuildMenu(int index) const {
    PopupMenu menu(0);
    const OnlineList* list = FullList();
    if (!list) return menu;
    if (list->IsValidIndex(index)) {
        // The menu items receive the addresses of these members, so the icons outlive this call.
        // For i = 2 the rectangle starts at 30, 15.
        for (int i = 0; i < 3; ++i) icons_[i] = ImageRef{&Skin::Icon15(), Rect{i * 15, 15, 15, 15}};
        const OnlineTrack track = list->GetAt(index);
        // A name not known yet still gives its item (an empty text would make a separator).
        auto text = [](const std::u16string& name) { return name.empty() ? std::u16string(u"???") : name; };
        AppendMenuItem(menu, {.text = text(track.track.name), .id = kMenuTrack, .icon = &icons_[0]});
        // The third artist gets id 18 + 2 = 20. The ids are open upwards, so another fixed command
        // needs an id below kMenuFirstArtist.
        for (std::size_t i = 0; i < track.artists.size(); ++i)
            AppendMenuItem(menu, {.text = text(track.artists[i].name),
                                  .id = kMenuFirstArtist + static_cast<std::int32_t>(i),
                                  .icon = &icons_[1]});
        AppendMenuItem(menu, {.text = text(track.album.name), .id = kMenuAlbum, .icon = &icons_[2]});
        AppendMenuItem(menu, {});
    }
    AppendMenuItem(menu,
                   {.text = u"清空当前列表", .id = kMenuClear, .enabled = !IsReadOnly() && list->Size() > 0});
    return menu;
}

void OnlineTrackView::ShowMenu(int index) {
    OnlineList* list = FullList();
    if (!list) return;
    const PopupMenu menu = BuildMenu(index);
    // Copied before the menu opens, so the choice applies to this track even if the list changes
    // in the meantime.
    const OnlineTrack track = list->GetAt(index);
    std::int32_t x = 0;
    std::int32_t y = 0;
    platform::GetCursorPosition(x, y);
    const std::int32_t id = TrackPopupMenu(menu, x, y, TopHwnd(), platform::kNoWindow);
    if (id > 0) RunMenuCommand(id, track);
}

// Artist ids are checked against the track's own artists: with two artists, id 19 opens the second
// and id 20 does nothing. Read-only is tested again for clearing, independently of the disabled
// menu item.
void OnlineTrackView::RunMenuCommand(std::int32_t id, const OnlineTrack& track) {
    OnlineList* list = FullList();
    if (!list) return;
    if (id == kMenuClear) {
        if (!IsReadOnly()) list->Clear();
        Redraw();
    } else if (id == kMenuTrack) {
        ViewOpenInfoPage(track.track.id);
    } else if (id == kMenuAlbum) {
        ViewOpenInfoPage(track.album.id);
    } else if (id >= kMenuFirstArtist &&
               static_cast<std::size_t>(id - kMenuFirstArtist) < track.artists.size()) {
        ViewOpenInfoPage(track.artists[static_cast<std::size_t>(id - kMenuFirstArtist)].id);
    }
}
