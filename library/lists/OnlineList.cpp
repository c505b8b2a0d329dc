/*
 * Keeps an online list's fields, loaded flag and focus, and hands the file work to the functions
 * in gFiles. A focus set before the content arrives waits in deferredFocus_ until MarkLoaded
 * applies it. Reset saves before it empties the list, and the destructor relies on that.
 */
#include "library/lists/OnlineList.h"

#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace {

// Plain function pointers: safe to use from lists destroyed at exit.
OnlineListFiles gFiles;

}  // namespace

void SetOnlineListFiles(const OnlineListFiles& files) { gFiles = files; }

bool IsOnlineListFetchUnderWay() { return gFiles.isFetchRunning && gFiles.isFetchRunning(); }

OnlineList::~OnlineList() { Reset(); }

std::u16string OnlineList::GetId() const {
    ByteLockGuard guard(Lock());
    return info.id;
}

void OnlineList::SetId(std::u16string_view id) {
    ByteLockGuard guard(Lock());
    info.id = id;
}

std::u16string OnlineList::GetCachePath() const {
    ByteLockGuard guard(Lock());
    return cachePath;
}

void OnlineList::SetCachePath(std::u16string_view path) {
    ByteLockGuard guard(Lock());
    cachePath = path;
}

void OnlineList::Reset() {
    // Comes first, while the entries and cachePath still exist; a failed save is logged and the
    // emptying goes on.
    if (!SaveIfModified()) LogLine("the list %s could not be saved", WideToUtf8(GetCachePath()).c_str());
    {
        ByteLockGuard guard(Lock());
        info.Reset();
        owner.Reset();
        artists.clear();
        labels.clear();
        cachePath.clear();
    }
    Clear();
    SetModified(false);
    ClearHistory();
    deferredFocus_.store(-1);
    ClearLoaded();
}

void OnlineList::MarkLoaded() {
    loaded_.store(true, std::memory_order_release);
    const int pending = deferredFocus_.load();
    // With the flag already set, SetFocusIndex takes its loaded branch: a pending 7 becomes the
    // real focus and deferredFocus_ returns to -1.
    if (pending != -1) SetFocusIndex(pending);
}

void OnlineList::SetFocusIndex(int i) {
    if (IsLoaded()) {
        FocusableList<OnlineTrack>::SetFocusIndex(i);
        // Dropped last, so that a GetFocusIndex in between still gives the pending index, not the
        // old focus.
        deferredFocus_.store(-1);
    } else {
        deferredFocus_.store(i);
    }
}

int OnlineList::GetFocusIndex() const {
    const int pending = deferredFocus_.load();
    return pending != -1 ? pending : FocusableList<OnlineTrack>::GetFocusIndex();
}

bool OnlineList::Load() {
    if (gFiles.load) return gFiles.load(*this);
    MarkLoaded();
    return false;
}

bool OnlineList::ReadCacheFile(std::u16string_view path) {
    if (gFiles.readCacheFile) return gFiles.readCacheFile(*this, path);
    return false;
}

bool OnlineList::WriteCacheFile(std::u16string_view path) {
    return gFiles.writeCacheFile && gFiles.writeCacheFile(*this, path);
}

bool OnlineList::SaveIfModified() {
    const std::u16string path = GetCachePath();
    if (!IsModified() || path.empty() || !gFiles.writeCacheFile) return true;
    // Cleared before the write, so that a change marked during it stays marked for the next save.
    SetModified(false);
    if (WriteCacheFile(path)) return true;
    SetModified(true);
    return false;
}
