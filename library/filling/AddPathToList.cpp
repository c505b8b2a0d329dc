/*
 * Turns one path into list entries: it is made absolute, normalised, then tried as archive, cue
 * sheet, playlist and audio in that order, and anything else gives -1. Both AddPathToList forms
 * run AddPath, the second lending it a memo of folder listings. Playlist import comes back through
 * that second form with the same memo.
 */
#include <filesystem>

#include "core/io/NativePath.h"
#include "core/util/PathParts.h"
#include "library/cue/CueEntries.h"
#include "library/cue/CueFiles.h"
#include "library/cue/CueMediaLink.h"
#include "library/filling/ListFilling.h"
#include "library/lists/LocalList.h"
#include "library/playlists/PlaylistImport.h"

bool IsArchivePath(std::u16string_view path) { return HasExtension(path, u"rar") || HasExtension(path, u"zip"); }

namespace {

int AddPath(LocalList& list, std::u16string_view given, bool allowPlaylists, SheetFolderMemo* folders) {
    // 1.
    if (given.empty()) return -1;
    // Relative paths (from a tool's command line) are taken from the current folder.
    LocalTrack absolute;
    absolute.fileName = std::u16string(given);
    absolute.MakePathAbsolute();
    // "a/../b" and "a//b" name one file once.
    if (absolute.fileName.find(u"://") == std::u16string::npos) {
        std::string native;
        // If the conversion fails, the absolute path is used as it stands. The normalising is
        // purely textual and does not look at the disk.
        if (ToNativePath(absolute.fileName, native)) {
            std::u16string normal =
                FromNativePath(std::filesystem::path(native).lexically_normal().generic_string());
            if (!normal.empty()) absolute.fileName = std::move(normal);
        }
    }
    // A view into absolute.fileName, which must not change from here on.
    const std::u16string_view path = absolute.fileName;
    // 2.
    if (IsArchivePath(path)) return AddArchive(list, path);
    // 3.
    if (HasExtension(path, u"cue")) return AddCueSheet(list, u"", u"", path);
    // 4. The paths a playlist names come back here, with playlists not allowed.
    if (IsPlaylistExtension(path)) {
        // Stops a playlist that names itself, or another playlist, from recursing through addPath.
        if (!allowPlaylists) return -1;
        // A playlist names many files of few folders: each folder is listed for sheets once.
        SheetFolderMemo own;
        // Both callbacks hold this by reference, so it must live until ImportPlaylist returns.
        SheetFolderMemo& memo = folders ? *folders : own;
        PlaylistPathSink sink;
        sink.addPath = [&](std::u16string_view named) { return AddPathToList(list, named, false, memo); };
        sink.addFolder = [&](std::u16string_view folder) { return AddFolder(list, folder, true, memo); };
        const int first = ImportPlaylist(list, path, sink);
        return first >= 0 ? first : -1;
    }
    // 5.
    if (CueIsAudioPath(path)) {
        std::u16string sheet;
        const std::vector<std::u16string>* sheets =
            folders ? folders->SheetsIn(GetFolderPart(path)) : nullptr;
        const bool found =
            sheets ? FindCompanionCueAmong(sheet, path, *sheets) : FindCompanionCue(sheet, path);
        if (found) {
            const int first = AddCueSheet(list, u"", path, sheet);
            // A sheet that yields no entry falls through, so the audio file is still added whole.
            if (first >= 0) return first;
        }
        return AddAudioFile(list, path, u"");
    }
    // 6.
    return -1;
}

}  // namespace

int AddPathToList(LocalList& list, std::u16string_view path, bool allowPlaylists) {
    return AddPath(list, path, allowPlaylists, nullptr);
}

int AddPathToList(LocalList& list, std::u16string_view path, bool allowPlaylists, SheetFolderMemo& folders) {
    return AddPath(list, path, allowPlaylists, &folders);
}
