/*
 * Supplies what a list view needs to show and play local tracks: playback of a row, steps around
 * removal, and the painting of a row's texts. Rows are those on display, while playback works on
 * the full list, so Activate translates between the two. Painting and duration lookup follow the
 * display settings.
 */
#include "app/musiclist/LocalTrackView.h"

#include <algorithm>

#include "app/musiclist/TrackListViewLinks.h"
#include "core/services/AppMessages.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayerCommands.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"

bool LocalTrackView::IsPlayingList() const {
    const LocalList* full = FullList();
    // Compares identity, not content; the null test comes first so that no bound list never
    // matches no playing list.
    return full && GetPlayingLocalList().get() == full;
}

void LocalTrackView::Activate(int row) {
    const int index = FullIndexOfRow(row);
    // A row with no counterpart in the full list plays nothing.
    if (index < 0) return;
    ViewPlayLocalList(SharedFullList(), index);
}

void LocalTrackView::ContextMenu(int row) { PostRowMenu(NOTIFY_LOCAL_TRACK_MENU, row); }

void LocalTrackView::DeletePressed() {
    if (EraseSelection()) Redraw();
}

void LocalTrackView::BeforeRemove(const LocalTrack& entry) {
    // The file of the entry being taken out may be the one playing: stop it rather than let the
    // list lose the entry under the player.
    if (GetLastPlayedList().kind == LIST_KIND_LOCAL && IsPlayingList() && IsNowPlayingEntry(entry))
        ViewRequestStop();
}

void LocalTrackView::AfterRemove() { RefreshNowPlayingMarks(); }

std::u16string LocalTrackView::DurationText(const LocalTrack& entry) {
    const std::int32_t ms = entry.tags.durationMs;
    // Whole seconds, rounded down: 61999 ms counts as 61. The flag tells a known duration from a
    // negative, unknown one.
    return RowDurationText(ms / 1000, ms >= 0);
}

bool LocalTrackView::CanTrash(const LocalTrack& entry) {
    return entry.package.empty() && !entry.fileName.empty() && entry.fileName.front() == u'/';
}

void LocalTrackView::PrepareItem(LocalTrack& entry) {
    // Queued on the list's own entry, which keeps the queued mark, so it is queued once.
    if (gSettings.listShowDuration && entry.tags.durationMs < 0) QueueDurationRefresh(entry);
}

void LocalTrackView::PaintItem(Canvas& canvas, LocalTrack& entry, std::uint32_t state, int) {
    const bool hovered = (state & kRowHovered) != 0;
    const std::uint32_t color =
        Theme::TextColor((entry.itemFlags & ITEM_SELECTED) != 0 || hovered, (state & kRowPlaying) != 0);
    // 1.
    std::int32_t right = canvas.ClipWidth();
    bool durationShown = false;
    // 2.
    if (gSettings.listShowDuration)
        durationShown = DrawRowDuration(canvas, DurationText(entry), right, RowHeight(), color);
    // 3.
    const TrackInfo& tags = entry.tags;
    DrawRowText(canvas, tags.title, 20, right, color);
    // x tracks the end of the text so far. A title 100 px wide ends at 120, putting the dot at 128
    // and the artist at 140; an artist of 50 px moves x to 190 and the album to 210.
    std::int32_t x = 20 + RowTextWidth(tags.title);
    // 4.
    if (gSettings.listShowArtist && !tags.artist.empty()) {
        DrawRowDot(canvas, x + 8, color);
        // When the artist has no room x stays where it is, so the album fails the same test and is
        // left out too.
        if (x + 20 < right) {
            DrawRowText(canvas, tags.artist, x + 20, right, color);
            x += 20 + RowTextWidth(tags.artist);
        }
    }
    // 5.
    if (gSettings.listShowAlbum && !tags.album.empty()) {
        DrawRowDot(canvas, x + 8, color);
        if (x + 20 < right) DrawRowText(canvas, tags.album, x + 20, right, color);
    }
    // 6.
    if (durationShown || hovered) DrawRowFade(canvas, right);
}

void LocalTrackView::PaintEmptyHint(Canvas& back, const Rect& view) {
    DrawCentredHint(back, u"从 [新建] 菜单\n可以添加音乐文件\n\n或者直接拖拽音乐文件到这里", view);
}
