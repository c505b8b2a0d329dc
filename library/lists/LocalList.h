#pragma once

#include <string>
#include <string_view>

#include "core/util/ByteLock.h"
#include "library/lists/LocalTrackIndex.h"
#include "library/lists/PlayableList.h"
#include "library/tracks/LocalTrack.h"

// A local list: LocalTrack entries kept in the list's own ".locallist" file in the local folder.
// Changed on the UI thread, the player thread and workers, always under the list's lock.
//
// A list never grows past what its own file reader takes back: at most kMaxLocalListEntries
// entries, and entries whose widest written form (LocalTrackFileBytes) fits kMaxLocalListFileBytes
// together. An add beyond that is refused (ItemList::Add gives -1), and so is a change of an
// entry's texts that would pass it.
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
    // list is marked modified; no notification. A lyric path given links the lyric: an unlink of
    // the entry's lyric ends. Locked.
    void SetAlbumPicture(const LocalTrack& entry, std::u16string_view path);
    void SetArtistPicture(const LocalTrack& entry, std::u16string_view path);
    void SetLyricPath(const LocalTrack& entry, std::u16string_view path);
    // The automatic download's lyric: recorded as SetLyricPath does, unless the user unlinked the
    // entry's lyric meanwhile; then false, and the entry stays as it is. Locked.
    bool SetDownloadedLyricPath(const LocalTrack& entry, std::u16string_view path);
    // The user's unlink: the entry's lyric path emptied and the entry marked, so that no lyric is
    // found, read from its tags or downloaded for it until one is linked again. Locked.
    void UnlinkLyric(const LocalTrack& entry);

    // Replaces the first equal entry by a copy of `entry`, marks the list modified and posts
    // NOTIFY_LIST_CHANGED to the main window (while holding the lock; the post does not wait).
    // Nothing happens when no entry is equal. Locked.
    void UpdateEntry(const LocalTrack& entry);

    // Caller holds Lock(). The first entry of the file, as adding a file tests for one: with a
    // package, the same file name inside the same package; without one, the same file name
    // whatever its package. -1 when none. Costs the entries of that file, not the whole list.
    int FindFileUnlocked(std::u16string_view fileName, std::u16string_view package) const;

    // Caller holds Lock(). The bytes the entries can take in the list's file (see the class).
    std::int64_t FileBytesUnlocked() const { return CountedFileBytes(); }

    // Caller holds Lock(). Appends an entry that is within the list's byte cap already: one read
    // from the list's own file, or one copied from the list a view's filtered copy is made of. Only
    // the entry count bounds it, not the widest-form sum that bounds adds (a list filled this way
    // may stand above that sum; adds then wait until it shrinks, and changes that do not widen an
    // entry still go in). False at kMaxLocalListEntries.
    bool PushBackLoaded(const LocalTrack& entry);
    // The same for an entry made elsewhere (a list file read ahead), taken over without a copy.
    bool PushBackLoaded(std::unique_ptr<LocalTrack> entry);

protected:
    bool CanAdd(const LocalTrack& entry) const override;
    bool CanReplace(const LocalTrack& current, const LocalTrack& entry) const override;
    void OnItemInserted(const LocalTrack& entry, int position) override;
    void OnItemErasing(const LocalTrack& entry, int position) override;
    void OnItemsCleared() override;
    void OnItemsReordered() override { index_.Moved(); }
    int FindEqualUnlocked(const LocalTrack& entry) const override;

private:
    template <typename Change>
    void ChangeEntry(const LocalTrack& entry, Change change);

    std::u16string path_;        // under Lock()
    LocalTrackIndex index_;      // under Lock()
    // Caller holds Lock(): fileBytes_, counted again first when entries came in uncounted.
    std::int64_t CountedFileBytes() const;

    // Under Lock(): LocalTrackFileBytes of every entry, while fileBytesCounted_ is set.
    mutable std::int64_t fileBytes_ = 0;
    mutable bool fileBytesCounted_ = true;
    // Under Lock(): what the last CanAdd that answered true counted; -1 once used or dropped.
    mutable std::int64_t admittedBytes_ = -1;
    bool loading_ = false;        // under Lock(): PushBackLoaded runs
    ByteLock saveLock_;          // one save of this list at a time
};
