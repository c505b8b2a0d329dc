/*
 * Builds the lyric menu from a snapshot of the player and the settings and carries out the chosen
 * item. CurrentLyricBarMenuState takes the snapshot, BuildLyricBarMenu turns it into items without
 * looking at anything else, and RunLyricBarMenuItem acts on the id, reading the player afresh.
 */
#include "app/lyricbar/LyricBarMenu.h"

#include <memory>

#include "app/hub/WindowOperations.h"
#include "app/lyricpanel/LyricUnlink.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"

namespace {

void Append(PopupMenu& menu, const char16_t* text, std::int32_t id, bool enabled = true,
            bool checked = false) {
    MenuItem item;
    item.text = text;
    item.id = id;
    item.enabled = enabled;
    item.checkMark = checked;
    AppendMenuItem(menu, item);
}

// A default MenuItem, with no text or id given, serves as the separator.
void AppendSeparator(PopupMenu& menu) { AppendMenuItem(menu, MenuItem{}); }

}  // namespace

PopupMenu BuildLyricBarMenu(const LyricBarMenuState& state) {
    PopupMenu menu;
    if (!state.localFile) return menu;
    Append(menu, u"下载歌词", kLyricMenuDownload);
    AppendSeparator(menu);
    if (state.hasEntry) {
        // Present but disabled when the entry has no lyric to unlink.
        Append(menu, u"取消歌词关联", kLyricMenuUnlink, state.entryHasLyric);
        AppendSeparator(menu);
    }
    Append(menu, u"启用自动下载歌词图片 (本地音乐)", kLyricMenuAutoDownload, true, state.autoDownload);
    return menu;
}

LyricBarMenuState CurrentLyricBarMenuState() {
    LyricBarMenuState state;
    state.localFile = IsNowPlayingLocalFile();
    state.autoDownload = gSettings.autoDownLyric;
    if (const std::shared_ptr<LocalList> list = GetPlayingLocalList()) {
        LocalTrack entry;
        state.hasEntry = GetCurrentListItem(*list, entry);
        // Short-circuits, so entry is looked at only once GetCurrentListItem has filled it.
        state.entryHasLyric = state.hasEntry && HasLyricToUnlink(entry);
    }
    return state;
}

void RunLyricBarMenuItem(std::int32_t id) {
    switch (id) {
        case kLyricMenuDownload:
            OpenLyricDownloadDialog();
            break;
        case kLyricMenuUnlink: {
            // Playback may have moved on since the menu opened, so list and entry are fetched
            // again and their absence ends the command quietly.
            const std::shared_ptr<LocalList> list = GetPlayingLocalList();
            LocalTrack entry;
            if (!list || !GetCurrentListItem(*list, entry)) break;
            UnlinkEntryLyric(*list, entry);
            break;
        }
        case kLyricMenuAutoDownload:
            gSettings.autoDownLyric = !gSettings.autoDownLyric;
            break;
        default:
            break;
    }
}
