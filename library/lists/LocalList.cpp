#include "library/lists/LocalList.h"

#include "core/io/AtomicFile.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "library/lists/LocalTrackFileBytes.h"
#include "library/playlists/LocalListFile.h"
#include "platform/Messages.h"

LocalList::~LocalList() {
    const std::u16string path = GetPath();
    if (!Close()) LogLine("the list %s could not be saved", WideToUtf8(path).c_str());
}

std::u16string LocalList::GetPath() const {
    ByteLockGuard guard(Lock());
    return path_;
}

void LocalList::SetPath(std::u16string_view path) {
    ByteLockGuard guard(Lock());
    path_ = path;
}

bool LocalList::SaveIfModified() {
    ByteLockGuard saving(saveLock_);
    std::string text;
    std::u16string path;
    {
        ByteLockGuard guard(Lock());
        if (!IsModified() || path_.empty()) return true;
        text = LocalListToText(*this);
        path = path_;
        SetModified(false);
    }
    // Never a file its reader would refuse (the list does not grow that far; this holds whatever
    // changed its entries in place).
    if (static_cast<std::int64_t>(text.size()) <= kMaxLocalListFileBytes &&
        SaveFileAtomically(path, text, FileAccess::Private)) {
        return true;
    }
    SetModified(true);
    return false;
}

bool LocalList::Close() {
    if (!SaveIfModified()) return false;
    Clear();
    ClearHistory();
    ByteLockGuard guard(Lock());
    path_.clear();
    SetModified(false);
    return true;
}

// A change of an entry's texts goes through ReplaceAtUnlocked, which keeps the index and the
// file's size right (and refuses a change that would not fit the file).
template <typename Change>
void LocalList::ChangeEntry(const LocalTrack& entry, Change change) {
    ByteLockGuard guard(Lock());
    const int index = IndexOfUnlocked(entry);
    if (index < 0) return;
    LocalTrack changed = GetAtUnlocked(index);
    change(changed);
    ReplaceAtUnlocked(index, changed);
}

void LocalList::SetAlbumPicture(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) { track.albumPicture = path; });
}

void LocalList::SetArtistPicture(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) { track.artistPicture = path; });
}

void LocalList::SetLyricPath(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) {
        track.lyric = path;
        if (!path.empty()) track.lyricUnlinked = false;
    });
}

bool LocalList::SetDownloadedLyricPath(const LocalTrack& entry, std::u16string_view path) {
    bool unlinked = false;
    ChangeEntry(entry, [&](LocalTrack& track) {
        unlinked = track.lyricUnlinked;
        if (!unlinked) track.lyric = path;
    });
    return !unlinked;
}

void LocalList::UnlinkLyric(const LocalTrack& entry) {
    ChangeEntry(entry, [](LocalTrack& track) {
        track.lyric.clear();
        track.lyricUnlinked = true;
    });
}

void LocalList::UpdateEntry(const LocalTrack& entry) {
    ByteLockGuard guard(Lock());
    if (!ReplaceAtUnlocked(IndexOfUnlocked(entry), entry)) return;
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LIST_CHANGED, 0);
}

int LocalList::FindFileUnlocked(std::u16string_view fileName, std::u16string_view package) const {
    return index_.FindFirst(*this, fileName,
                            [&](const LocalTrack& other) { return package.empty() || other.package == package; });
}

// The bytes CanAdd counted for an entry it let in are kept for the insert of its copy that follows
// at once, so that each entry's texts are counted once.
bool LocalList::CanAdd(const LocalTrack& entry) const {
    admittedBytes_ = -1;
    if (Size() >= kMaxLocalListEntries) return false;
    // An entry within the cap already is taken without counting it: a list read from its file, or
    // a view's filtered copy of thousands of entries, is counted when a count is next needed.
    if (loading_) return true;
    const std::int64_t bytes = LocalTrackFileBytes(entry);
    if (CountedFileBytes() + bytes > kMaxLocalListFileBytes - kLocalListFileOverheadBytes) return false;
    admittedBytes_ = bytes;
    return true;
}

bool LocalList::CanReplace(const LocalTrack& current, const LocalTrack& entry) const {
    const std::int64_t bytes = LocalTrackFileBytes(entry);
    return bytes <= LocalTrackFileBytes(current) ||
           CountedFileBytes() + bytes <= kMaxLocalListFileBytes - kLocalListFileOverheadBytes;
}

bool LocalList::PushBackLoaded(const LocalTrack& entry) {
    loading_ = true;
    const bool added = PushBack(entry);
    loading_ = false;
    return added;
}

bool LocalList::PushBackLoaded(std::unique_ptr<LocalTrack> entry) {
    loading_ = true;
    const bool added = PushBack(std::move(entry));
    loading_ = false;
    return added;
}

std::int64_t LocalList::CountedFileBytes() const {
    if (!fileBytesCounted_) {
        std::int64_t sum = 0;
        for (int i = 0; i < Size(); ++i) sum += LocalTrackFileBytes(GetAtUnlocked(i));
        fileBytes_ = sum;
        fileBytesCounted_ = true;
    }
    return fileBytes_;
}

void LocalList::OnItemInserted(const LocalTrack& entry, int position) {
    if (loading_ || !fileBytesCounted_)
        fileBytesCounted_ = false;  // the entry is counted with the others
    else
        fileBytes_ += admittedBytes_ >= 0 ? admittedBytes_ : LocalTrackFileBytes(entry);
    admittedBytes_ = -1;
    index_.Inserted(entry, position, Size());
}

void LocalList::OnItemErasing(const LocalTrack& entry, int) {
    admittedBytes_ = -1;
    // Counted with the entry still in, so that a replace asks its question of the others alone.
    fileBytes_ = CountedFileBytes() - LocalTrackFileBytes(entry);
    index_.Moved();
}

void LocalList::OnItemsCleared() {
    admittedBytes_ = -1;
    fileBytes_ = 0;
    fileBytesCounted_ = true;
    index_.Cleared();
}

int LocalList::FindEqualUnlocked(const LocalTrack& entry) const {
    return index_.FindFirst(*this, entry.fileName, [&](const LocalTrack& other) { return other.SameItem(entry); });
}
