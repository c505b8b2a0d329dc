#include "online/lyrics/LyricLookup.h"

#include <memory>
#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/io/FindFileNoCase.h"
#include "core/settings/DataFolders.h"
#include "core/util/PathParts.h"
#include "engine/input/ArchiveMemberReader.h"
#include "engine/input/LocalStream.h"
#include "library/tags/ReadTags.h"
#include "library/tracks/LocalTrack.h"
#include "online/TrackFileNames.h"
#include "online/lyrics/EmbeddedLyrics.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "online/lyrics/SiblingPlayerLyrics.h"

namespace {

bool IsUrl(std::u16string_view path) { return path.find(u"://") != std::u16string_view::npos; }

// Where the folder part of the track's name ends. Archive members may be written with "\" (the
// archive lookup takes it as "/"); on disk only "/" separates.
std::size_t FolderPartEnd(std::u16string_view name, bool member) {
    const std::size_t slash =
        name.find_last_of(member ? std::u16string_view(u"/\\") : std::u16string_view(u"/"));
    return slash == std::u16string_view::npos ? 0 : slash + 1;
}

// Whether the archive holds the member: its directory is read, nothing is extracted (a lyric
// candidate may be any size; the load measures it first).
bool MemberPresent(const std::u16string& member, const std::u16string& package) {
    const std::unique_ptr<ArchiveMemberReader> reader = MakeArchiveMemberReader(package);
    std::string why;
    return reader && reader->Open(package, member, why);
}

// The names a lyric beside the music file may have, in the order they are tried.
std::vector<std::u16string> BesideTheFileCandidates(const LocalTrack& track) {
    const std::u16string& file = track.fileName;
    const std::size_t split = FolderPartEnd(file, !track.package.empty());
    const std::u16string folder = file.substr(0, split);
    const std::u16string name = file.substr(split);
    const std::u16string title = GetFileTitle(name);
    return {file + u".LRC", folder + title + u".LRC", folder + u"LRC/" + name + u".LRC",
            folder + u"LRC/" + title + u".LRC"};
}

std::unique_ptr<InputStream> OpenForTags(std::u16string_view path, std::u16string_view package) {
    if (package.empty()) {
        auto file = std::make_unique<FileSource>();
        if (!file->Open(path)) return nullptr;
        return file;
    }
    auto member = std::make_unique<LocalStream>();
    if (!member->Open(path, package)) return nullptr;
    return member;
}

bool HasLines(const LyricDocument& document) {
    ByteLockGuard guard(document.lock);
    return !document.lines.empty();
}

// Nothing found: no lines, and nothing left of the last track's file either.
void Empty(LyricDocument& document) {
    document.Clear();
    ByteLockGuard guard(document.lock);
    document.ar.clear();
    document.ti.clear();
    document.al.clear();
    document.by.clear();
    document.package.clear();
    document.sourcePath.clear();
}

}  // namespace

bool FindLyricFile(const LocalTrack& track, std::u16string& path, std::u16string& package) {
    path.clear();
    package.clear();
    // One finder for the whole search: a folder looked at for several names is read once.
    NoCaseFileFinder finder;
    std::u16string lyricFolder;
    const bool haveLyricFolder = GetLyricFolder(lyricFolder);

    if (!track.lyric.empty()) {
        if (finder.Find(track.lyric, path)) return true;
        if (haveLyricFolder && finder.Find(lyricFolder + track.lyric, path)) return true;
    }

    if (!track.fileName.empty() && (!track.package.empty() || !IsUrl(track.fileName))) {
        for (const std::u16string& candidate : BesideTheFileCandidates(track)) {
            if (track.package.empty()) {
                if (finder.Find(candidate, path)) return true;
            } else if (MemberPresent(candidate, track.package)) {
                path = candidate;
                package = track.package;
                return true;
            }
        }
    }

    if (haveLyricFolder) {
        // Only by a name that says whose lyric it is (a track without a title has none).
        const std::u16string name = LyricFileName(track.tags.artist, track.tags.title);
        if (!name.empty() && finder.Find(lyricFolder + name, path)) return true;
    }

    if (FindSiblingPlayerLyricFile(track, package, path)) return true;
    path.clear();
    package.clear();
    return false;
}

bool LoadLocalTrackLyric(const LocalTrack& track) {
    LyricView& lyrics = gNowPlayingLyrics;
    {
        ByteLockGuard guard(lyrics.lock);
        lyrics.trackDuration = track.tags.durationMs;
        lyrics.trackLyricOffset = track.lyricOffsetMs;
    }
    // The user unlinked the entry's lyric: it stays without one until one is linked again.
    if (track.lyricUnlinked) {
        Empty(lyrics);
        return false;
    }
    std::u16string path, package;
    if (FindLyricFile(track, path, package) && lyrics.LoadFile(path, &package)) {
        // A file without time stamps is the track's lyric all the same (the tags are not asked),
        // but with no line to show the caller may still fetch one.
        return HasLines(lyrics);
    }
    if (track.tags.HasFlag(TRACK_INFO_HAS_LYRICS)) {
        EmbeddedLyricSink sink(lyrics);
        ReadTags(track.fileName, track.package, nullptr, &sink, OpenForTags);
        if (HasLines(lyrics)) return true;
    }
    Empty(lyrics);
    return false;
}
