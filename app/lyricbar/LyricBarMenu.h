#pragma once

#include <cstdint>

#include "gui/menus/PopupMenu.h"

// The lyric context menu of the mini lyric bar: download a lyric, undo the lyric chosen for the
// playing entry, and the automatic download switch. Shown only while a local file plays.
enum LyricBarMenuId : std::int32_t {
    kLyricMenuDownload = 1,
    kLyricMenuUnlink = 2,
    kLyricMenuAutoDownload = 3,
};

// What the menu depends on, read when it opens.
struct LyricBarMenuState {
    bool localFile = false;      // a local file plays
    bool hasEntry = false;       // the playing local list has a current entry
    bool entryHasLyric = false;  // that entry has a lyric to unlink (HasLyricToUnlink)
    bool autoDownload = false;   // "autodown_lyric"
};

// The menu's items; empty (no menu) unless a local file plays.
PopupMenu BuildLyricBarMenu(const LyricBarMenuState& state);

// The state as the player and the settings hold it now. UI thread.
LyricBarMenuState CurrentLyricBarMenuState();

// Carries out a chosen item; other ids do nothing. UI thread.
void RunLyricBarMenuItem(std::int32_t id);
