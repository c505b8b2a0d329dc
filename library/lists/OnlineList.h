#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <vector>

#include "library/lists/PlayableList.h"
#include "library/tracks/IdName.h"
#include "library/tracks/OnlineTrack.h"

class OnlineList;

// How an online list reaches its list file (the service client owns that format and the fetch of
// lists it does not have yet). Filled in once at start with plain functions; until then Load marks
// the list loaded and empty and nothing is read or written.
struct OnlineListFiles {
    // Loads the list's content from its file, or queues a fetch (see OnlineList::Load).
    bool (*load)(OnlineList& list) = nullptr;
    // Reads the file at `path` into the list; gives whether the list is loaded afterwards.
    bool (*readCacheFile)(OnlineList& list, std::u16string_view path) = nullptr;
    // Writes the list to `path`; true when the file was written whole.
    bool (*writeCacheFile)(OnlineList& list, std::u16string_view path) = nullptr;
    // Whether the fetch of a list not in its file yet is under way.
    bool (*isFetchRunning)() = nullptr;
};
void SetOnlineListFiles(const OnlineListFiles& files);

// The fetch of a list is under way (the player waits for it before it starts an album or
// playlist). False until the files are linked. Any thread.
bool IsOnlineListFetchUnderWay();

// An album or playlist of the service, the favourites and never-play-again lists, the audition list
// and the track-name cache: OnlineTrack entries with the list's own descriptive fields. Changed on
// the UI thread, the player thread and workers under the list's lock.
class OnlineList : public PlayableList<OnlineTrack> {
public:
    OnlineList() = default;
    // Resets (so a modified list is saved when it is destroyed).
    ~OnlineList() override;

    // The descriptive fields: read and written under Lock().
    IdName info;   // id: the service's id, or the file name of a built-in list; name; status
    IdName owner;
    std::vector<IdName> artists;
    std::vector<std::u16string> labels;
    std::u16string cachePath;  // the file the list was read from or is saved to

    // Locked copies and setters of the id and the file path.
    std::u16string GetId() const;
    void SetId(std::u16string_view id);
    std::u16string GetCachePath() const;
    void SetCachePath(std::u16string_view path);

    // Saves when modified; then empties everything (the entries with the mark cleared, artists,
    // labels, the play history), resets info and owner, forgets the file path, drops a deferred
    // focus and clears the loaded flag. Must not be called with the lock held.
    void Reset();

    bool IsLoaded() const { return loaded_.load(std::memory_order_acquire); }
    // Sets the loaded flag; a focus asked for before the content arrived is applied now.
    void MarkLoaded();
    void ClearLoaded() { loaded_.store(false, std::memory_order_release); }

    // Once loaded, the focus of FocusableList (and any deferred focus is dropped); before that the
    // index is kept as the deferred focus.
    void SetFocusIndex(int i) override;
    // The deferred focus when one is pending, else the focus of FocusableList.
    int GetFocusIndex() const override;

    // Through OnlineListFiles. Load: true when the file was read or the list is a built-in one.
    bool Load();
    bool ReadCacheFile(std::u16string_view path);
    bool WriteCacheFile(std::u16string_view path);
    // When the entries are marked modified and the list has a file path: clears the mark and
    // writes; the mark is set again when the write failed. True when nothing needed writing or the
    // write succeeded. Must not be called with the lock held.
    bool SaveIfModified();

private:
    std::atomic<bool> loaded_{false};
    std::atomic<int> deferredFocus_{-1};
};
