/*
 * Turns the playback state into the panel's context menu and the chosen id back into an action.
 * ReadLyricPanelMenuState takes a snapshot, BuildLyricPanelMenu decides from it alone which items
 * appear, and RunLyricPanelMenuChoice gets the same snapshot, so an unlink acts on the entry the
 * menu was opened for. The three switches differ: they flip the live settings, not the copies.
 */
#include "app/lyricpanel/LyricPanelMenu.h"

#include "app/hub/WindowOperations.h"
#include "app/lyricpanel/LyricUnlink.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/images/NowPlayingPictures.h"
#include "platform/Messages.h"

namespace {

void Add(PopupMenu& menu, std::u16string text, std::int32_t id, bool enabled = true, bool check = false) {
    MenuItem item;
    item.text = std::move(text);
    item.id = id;
    item.enabled = enabled;
    item.checkMark = check;
    AppendMenuItem(menu, item);
}

// An item left at its defaults, with no text or id set, serves as the separator.
void AddSeparator(PopupMenu& menu) { AppendMenuItem(menu, MenuItem{}); }

}  // namespace

LyricPanelMenuState ReadLyricPanelMenuState() {
    LyricPanelMenuState state;
    state.localFilePlays = IsNowPlayingLocalFile();
    if (state.localFilePlays) {
        state.list = GetPlayingLocalList();
        // Without a list hasEntry stays false and the entry stays default-made; the test below
        // then does not ask HasLyricToUnlink about it.
        if (state.list) state.hasEntry = GetCurrentListItem(*state.list, state.entry);
        state.entryHasLyric = state.hasEntry && HasLyricToUnlink(state.entry);
    }
    state.displayLyric = gSettings.displayLyric;
    state.displayPicture = gSettings.displayPic;
    state.autoDownload = gSettings.autoDownLyric;
    return state;
}

PopupMenu BuildLyricPanelMenu(const LyricPanelMenuState& state) {
    PopupMenu menu;
    const bool local = state.localFilePlays;
    const bool entry = local && state.hasEntry && state.list;
    if (local) {
        Add(menu, u"下载歌词", kPanelMenuDownloadLyric);
        AddSeparator(menu);
    }
    if (entry) {
        Add(menu, u"取消歌词关联", kPanelMenuUnlinkLyric, state.entryHasLyric);
        Add(menu, u"取消图片关联", kPanelMenuUnlinkPictures,
            !state.entry.albumPicture.empty() || !state.entry.artistPicture.empty());
        AddSeparator(menu);
    }
    Add(menu, u"显示歌词", kPanelMenuShowLyric, true, state.displayLyric);
    Add(menu, u"显示图片", kPanelMenuShowPictures, true, state.displayPicture);
    if (local) {
        AddSeparator(menu);
        Add(menu, u"启用自动下载歌词图片 (本地音乐)", kPanelMenuAutoDownload, true, state.autoDownload);
    }
    return menu;
}

void RunLyricPanelMenuChoice(std::int32_t id, const LyricPanelMenuState& state) {
    // The same condition under which the builder adds the unlink items; it also guards the
    // dereference of state.list below.
    const bool entry = state.localFilePlays && state.hasEntry && state.list;
    switch (id) {
        case kPanelMenuDownloadLyric:
            OpenLyricDownloadDialog();
            break;
        case kPanelMenuUnlinkLyric:
            if (!entry) break;
            UnlinkEntryLyric(*state.list, state.entry);
            break;
        case kPanelMenuUnlinkPictures:
            if (!entry) break;
            state.list->SetAlbumPicture(state.entry, u"");
            state.list->SetArtistPicture(state.entry, u"");
            // Asked now and not taken from the snapshot: playback may have moved on while the menu
            // was open, and then another track's pictures must stay.
            if (IsNowPlayingEntry(state.entry)) {
                GetNowPlayingPictures().Clear();
                platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 1);
            }
            break;
        case kPanelMenuShowLyric:
            // The panel's tick reads this setting afresh, so the lyrics fade in or out without a
            // repaint being asked for here.
            gSettings.displayLyric = !gSettings.displayLyric;
            break;
        case kPanelMenuShowPictures:
            gSettings.displayPic = !gSettings.displayPic;
            break;
        case kPanelMenuAutoDownload:
            gSettings.autoDownLyric = !gSettings.autoDownLyric;
            break;
        default:
            break;
    }
}
