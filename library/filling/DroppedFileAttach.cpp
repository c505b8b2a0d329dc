// A lyric or picture file dropped on an entry.

#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/util/PathParts.h"
#include "library/filling/FillingLink.h"
#include "library/filling/FillingWorkers.h"
#include "library/lists/LocalList.h"
#include "platform/Messages.h"

namespace {

bool IsPicturePath(std::u16string_view path) {
    for (const char16_t* extension : {u"bmp", u"gif", u"png", u"jpg", u"jpeg"}) {
        if (HasExtension(path, extension)) return true;
    }
    return false;
}

}  // namespace

// Takes the first usable file in drop order and stops there: for a.txt, b.png, c.lrc the picture
// is attached and the lyric is not looked at.
int AttachDroppedFileToTrack(LocalList& list, const LocalTrack& entry, const std::vector<std::u16string>& paths) {
    const FillingLink& link = GetFillingLink();
    for (const std::u16string& path : paths) {
        if (HasExtension(path, u"lrc")) {
            list.SetLyricPath(entry, path);
            // The path is stored in the list either way; loading it now needs both a playing entry
            // and a filled-in callback.
            if (FillingIsNowPlayingEntry(entry) && link.loadNowPlayingLyric) link.loadNowPlayingLyric(path);
            break;
        }
        if (IsPicturePath(path)) {
            list.SetAlbumPicture(entry, path);
            list.SetArtistPicture(entry, u"");
            if (FillingIsNowPlayingEntry(entry) && link.replaceNowPlayingPictures) link.replaceNowPlayingPictures(path);
            platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 1);
            break;
        }
    }
    // Counts what was dropped, not what was attached: three files of which one was used give 3.
    return static_cast<int>(paths.size());
}
