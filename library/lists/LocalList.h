#pragma once

#include <string>
#include <string_view>

#include "core/util/ByteLock.h"
#include "library/lists/PlayableList.h"
#include "library/tracks/LocalTrack.h"

// A local list: LocalTrack entries kept in the list's own ".locallist" file in the local folder.
// Changed on the UI thread, the player thread and workers, always under the list's lock.
class LocalList : public PlayableList<LocalTrack> {
public:
    LocalList() = default;
    // Closes the list, so that a list is saved when it is destroyed (any thread).
    ~LocalList() override;

    // The full path of the list file; empty when nothing is loaded. Locked.
    std::u16string GetPath() const;
    void SetPath(std::u16string_view path);

    // When the list is modified and has a path, writes it there (write-temp, flush, rename). The
    // mark is cleared when the write succeeded and set again when it failed, so that the next save
    // tries again. True when nothing needed writing or the write succeeded. Must not be called with
    // the lock held; any thread (saves of one list never overlap).
    bool SaveIfModified();

    // Saves when modified (above); then empties the entries and the play history, forgets the path
    // and clears the mark. When the save failed nothing is emptied: the entries, the path and the
    // mark stay for the next try, and the result is false. Must not be called with the lock held.
    bool Close();

    // The first entry equal to `entry` (same begin, package and file name) gets the path, and the
    // list is marked modified; no notification. Locked.
    void SetAlbumPicture(const LocalTrack& entry, std::u16string_view path);
    void SetArtistPicture(const LocalTrack& entry, std::u16string_view path);
    void SetLyricPath(const LocalTrack& entry, std::u16string_view path);

    // Replaces the first equal entry by a copy of `entry`, marks the list modified and posts
    // NOTIFY_LIST_CHANGED to the main window (while holding the lock; the post does not wait).
    // Nothing happens when no entry is equal. Locked.
    void UpdateEntry(const LocalTrack& entry);

private:
    template <typename Change>
    void ChangeEntry(const LocalTrack& entry, Change change);

    std::u16string path_;  // under Lock()
    ByteLock saveLock_;    // one save of this list at a time
};
