#pragma once

#include <cstdint>
#include <memory>

#include "gui/menus/PopupMenu.h"
#include "library/tracks/LocalTrack.h"

class LocalList;

// The lyric panel's context menu ids.
enum LyricPanelMenuId : std::int32_t {
    kPanelMenuDownloadLyric = 1,
    kPanelMenuUnlinkLyric = 2,
    kPanelMenuUnlinkPictures = 3,
    kPanelMenuShowLyric = 4,
    kPanelMenuShowPictures = 5,
    kPanelMenuAutoDownload = 6,
};

// What the menu depends on, read when it opens: the playing local file and its list's current
// entry (a copy), and the three settings it switches.
struct LyricPanelMenuState {
    bool localFilePlays = false;
    std::shared_ptr<LocalList> list;
    bool hasEntry = false;
    LocalTrack entry;
    bool entryHasLyric = false;  // a lyric to unlink (HasLyricToUnlink)
    bool displayLyric = true;
    bool displayPicture = true;
    bool autoDownload = true;
};

// The state now: the now-playing record, the playing local list's current entry, the settings.
// UI thread.
LyricPanelMenuState ReadLyricPanelMenuState();

// The menu's items for the state: the lyric download and the automatic download only while a local
// file plays, the two unlink items only when its list has a current entry (each enabled when the
// entry has something to unlink), the two display switches always.
PopupMenu BuildLyricPanelMenu(const LyricPanelMenuState& state);

// Carries out the chosen id for the state the menu was built from. UI thread.
void RunLyricPanelMenuChoice(std::int32_t id, const LyricPanelMenuState& state);
