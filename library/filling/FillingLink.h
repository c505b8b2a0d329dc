#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "library/filling/AddFilesFilter.h"

class LocalTrack;

// What list filling needs from the modules above the library: the archive lister (the archive
// code lives with the engine's media input), the toolkit's tick for the UI wait loop, the file and
// folder pickers, and the now-playing lyric and pictures for a file dropped on the playing track.
// Filled in once at start with plain functions; until then no archive lists, nothing ticks, no
// picker opens and no entry counts as playing. Read from any thread.
struct FillingLink {
    // The member names of a ZIP ("PK" at its start) or RAR archive, named as the engine's archive
    // readers look them up. False when the archive cannot be read. Worker threads.
    bool (*listArchiveMembers)(std::u16string_view archive, std::vector<std::u16string>& names) = nullptr;
    // One toolkit tick, not forced. UI thread.
    void (*uiTick)() = nullptr;
    // The multi-select open-file picker (existing files only) titled `title`, with the type list
    // `filters` (kAddFilesFilter), owned by `owner`; fills the chosen full paths and gives true
    // when the user confirmed. UI thread (modal).
    bool (*pickFiles)(std::uintptr_t owner, std::u16string_view title, std::span<const FileFilter> filters,
                      std::vector<std::u16string>& paths) = nullptr;
    // The folder picker titled `title`; true with the folder when one was chosen. UI thread (modal).
    bool (*pickFolder)(std::uintptr_t owner, std::u16string_view title, std::u16string& folder) = nullptr;
    // Whether the entry is the one now playing. Any thread.
    bool (*isNowPlayingEntry)(const LocalTrack& entry) = nullptr;
    // The lyric file dropped on the playing entry: load it for display now. Any thread.
    void (*loadNowPlayingLyric)(std::u16string_view path) = nullptr;
    // The picture dropped on the playing entry: it replaces the now-playing pictures. Any thread.
    void (*replaceNowPlayingPictures)(std::u16string_view path) = nullptr;
};

void SetFillingLink(const FillingLink& link);
const FillingLink& GetFillingLink();

// The link's operations, each doing nothing (false) while it is not filled in.
bool ListArchiveMembers(std::u16string_view archive, std::vector<std::u16string>& names);
void FillingUiTick();
bool FillingIsNowPlayingEntry(const LocalTrack& entry);
