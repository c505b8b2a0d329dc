#include "library/lists/LocalList.h"

#include "core/json/JsonDocument.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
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
    Json::Value document;
    std::u16string path;
    {
        ByteLockGuard guard(Lock());
        if (!IsModified() || path_.empty()) return true;
        document = LocalListToJson(*this);
        path = path_;
        SetModified(false);
    }
    if (SaveJsonFile(document, path)) return true;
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

template <typename Change>
void LocalList::ChangeEntry(const LocalTrack& entry, Change change) {
    ByteLockGuard guard(Lock());
    LocalTrack* found = MutableAtUnlocked(IndexOfUnlocked(entry));
    if (!found) return;
    change(*found);
    SetModified(true);
}

void LocalList::SetAlbumPicture(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) { track.albumPicture = path; });
}

void LocalList::SetArtistPicture(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) { track.artistPicture = path; });
}

void LocalList::SetLyricPath(const LocalTrack& entry, std::u16string_view path) {
    ChangeEntry(entry, [&](LocalTrack& track) { track.lyric = path; });
}

void LocalList::UpdateEntry(const LocalTrack& entry) {
    ByteLockGuard guard(Lock());
    LocalTrack* found = MutableAtUnlocked(IndexOfUnlocked(entry));
    if (!found) return;
    *found = entry;
    platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_LIST_CHANGED, 0);
    SetModified(true);
}
