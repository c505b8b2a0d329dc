// NowPlayingPictures::LoadForLocalTrack: the pictures of a local track, from its entry, the
// picture folders, its own folder and its tags.

#include "core/io/FindFileNoCase.h"
#include "core/io/FileSource.h"
#include "core/settings/Settings.h"
#include "core/util/PathParts.h"
#include "library/cue/CueMediaLink.h"
#include "library/tags/ReadTags.h"
#include "library/tags/TagExtrasSink.h"
#include "library/tracks/LocalTrack.h"
#include "online/images/NowPlayingPictures.h"
#include "online/images/PicturePaths.h"

namespace {

// The tag readers' picture slot: the embedded picture joins the set.
class PictureTagSink : public TagExtrasSink {
public:
    explicit PictureTagSink(PictureSet& set) : set_(set) {}
    void OnPicture(const void* bytes, int length) override { set_.AddFromTagBytes(bytes, length); }

private:
    PictureSet& set_;
};

std::unique_ptr<InputStream> OpenForTags(std::u16string_view path, std::u16string_view package) {
    if (package.empty()) {
        auto file = std::make_unique<FileSource>();
        if (!file->Open(path)) return nullptr;
        return file;
    }
    return CueOpenMember(package, path);
}

// The pictures beside the track, the first that loads.
constexpr const char16_t* kFolderPictureNames[] = {u"cover.jpg", u"cover.jpeg", u"folder.jpg",
                                                   u"folder.jpeg"};

void AddFolderPicture(PictureSet& set, const LocalTrack& track) {
    const std::u16string folder = GetFolderPart(track.fileName);
    if (folder.empty()) return;
    // One finder, so the folder is read at most once for the four names.
    NoCaseFileFinder finder;
    for (const char16_t* name : kFolderPictureNames) {
        std::u16string path;
        if (finder.Find(folder + name, path) && set.AddFromFile(path)) return;
    }
}

}  // namespace

void NowPlayingPictures::LoadForLocalTrack(const LocalTrack& track) {
    if (track.fileName.empty()) return;
    // 1.
    Clear();
    // 2-4. Decoded into a set of the call's own, so that the windows never wait for a decode.
    PictureSet set;
    set.AddFromFile(track.albumPicture);
    set.AddFromFile(track.artistPicture);
    if (gSettings.displayLocalPic) {
        std::u16string path;
        if (track.albumPicture.empty() && GetAlbumPicturePath(track.tags.artist, track.tags.album, path))
            set.AddFromFile(path);
        if (track.artistPicture.empty() && GetArtistPicturePath(track.tags.artist, path))
            set.AddFromFile(path);
        if (set.Count() == 0 && track.package.empty()) AddFolderPicture(set, track);
    }
    if (gSettings.displayEmbedPic && track.tags.HasFlag(TRACK_INFO_HAS_PICTURE) && !set.IsFull()) {
        PictureTagSink sink(set);
        ReadTags(track.fileName, track.package, nullptr, &sink, OpenForTags);
    }
    ByteLockGuard guard(lock_);
    pictures_.Append(std::move(set));
}
