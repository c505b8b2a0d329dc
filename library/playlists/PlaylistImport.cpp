/*
 * Imports a playlist file, with its extension choosing the reader. Most formats yield path texts,
 * which are resolved against the playlist's folder and handed to the sink in file order; an APL's
 * tracks go straight into the list, and the program's own list files are left to
 * ReadLocalListFile. When a format's reader gives kTryPlain, the file is opened again and read
 * line by line as plain text. The result is the index of the first entry taken, or a negative
 * value when there is none.
 */
#include "library/playlists/PlaylistImport.h"

#include <string>
#include <vector>

#include "core/io/FileSource.h"
#include "core/io/LegacyNamedFile.h"
#include "core/util/FileOps.h"
#include "core/util/PathParts.h"
#include "library/lists/LocalList.h"
#include "library/playlists/LocalListFile.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

// The result of a reader that could not read the file (the plain reader is tried next).
constexpr int kTryPlain = -3;

int AddPath(const PlaylistPathSink& sink, std::u16string_view path) {
    return sink.addPath ? sink.addPath(path) : -1;
}

// Refused entries report a negative index and are passed over: results of -1, 4, 5 leave `first`
// at 4.
void Keep(int& first, int index) {
    if (first < 0 && index >= 0) first = index;
}

std::u16string WithoutTrailingSlash(std::u16string path) {
    while (path.size() > 1 && path.back() == u'/') path.pop_back();
    return path;
}

// A folder named inside a plain-text list is added only when it is not "/" and not one of the
// folders that hold the playlist: a stray text file must not start a scan of the whole disk.
bool MayAddFolder(const std::u16string& folder, std::u16string_view playlistFolder) {
    const std::u16string target = WithoutTrailingSlash(folder);
    if (target.empty() || target == u"/") return false;
    const std::u16string own = WithoutTrailingSlash(std::u16string(playlistFolder));
    // For a playlist in "/music/lists", the target "/music" is refused, since the own folder goes
    // on with '/' right after it. "/mus" is a prefix too, but the next character is 'i', so it is
    // another folder and may be added.
    return !(own.size() > target.size() && own.compare(0, target.size(), target) == 0 &&
             own[target.size()] == u'/');
}

int AddPaths(const std::vector<std::u16string>& paths, std::u16string_view folder,
             const PlaylistPathSink& sink) {
    int first = -1;
    for (const std::u16string& text : paths) {
        const std::u16string path = FindLegacyNamedFile(ResolvePlaylistPath(text, folder));
        if (!path.empty()) Keep(first, AddPath(sink, path));
    }
    return first;
}

// An ".m3u8" is UTF-8 by its definition: without a byte order mark it is not tested for the
// legacy code page, so one stray byte cannot turn every Chinese name of it into another text.
void OpenedAsText(FileSource& source, std::u16string_view path) {
    if (HasExtension(path, u"m3u8")) source.TakeUnmarkedTextAsUtf8();
}

int ReadPlain(std::u16string_view path, std::u16string_view folder, const PlaylistPathSink& sink) {
    FileSource source;
    if (!source.Open(path)) return kPlaylistNotRead;
    OpenedAsText(source, path);
    std::vector<std::u16string> lines;
    if (ReadPlainPaths(source, lines) != PlaylistReadStatus::Read) return -1;
    int first = -1;
    for (const std::u16string& line : lines) {
        const std::u16string target = FindLegacyNamedFile(ResolvePlaylistPath(line, folder));
        if (target.empty()) continue;
        if (IsDirectory(target)) {
            // A folder that is refused is dropped here and never offered to addPath as if it were
            // a file.
            if (MayAddFolder(target, folder) && sink.addFolder) Keep(first, sink.addFolder(target));
            continue;
        }
        Keep(first, AddPath(sink, target));
    }
    return first;
}

int ImportApl(LocalList& list, std::string_view xml, std::u16string_view folder) {
    std::vector<LocalTrack> tracks;
    // The tracks are gathered before any is added, so a refused document leaves the list untouched
    // and the plain pass starts from the same state.
    if (ReadAplTracks(xml, tracks) != PlaylistReadStatus::Read) return kTryPlain;
    int first = -1;
    for (LocalTrack& entry : tracks) {
        // A reference, so the resolved path is written back into the entry. With a package, that
        // is the file to find on disk; fileName then only gets its slashes turned and is not
        // joined to the folder.
        std::u16string& path = entry.package.empty() ? entry.fileName : entry.package;
        const std::u16string resolved = FindLegacyNamedFile(ResolvePlaylistPath(path, folder));
        if (resolved.empty()) continue;
        path = resolved;
        if (!entry.package.empty()) {
            for (char16_t& c : entry.fileName) {
                if (c == u'\\') c = u'/';
            }
        }
        Keep(first, list.Add(entry, false));
    }
    return first;
}

// The format's own reader; kTryPlain when the file is not of that format.
int ReadInFormat(LocalList& list, PlaylistFormat format, std::u16string_view path,
                 std::u16string_view folder, const PlaylistPathSink& sink) {
    FileSource source;
    // A failed open also leads to the plain pass, whose own open then fails and reports
    // kPlaylistNotRead.
    if (!source.Open(path)) return kTryPlain;
    OpenedAsText(source, path);
    std::vector<std::u16string> paths;
    PlaylistReadStatus status = PlaylistReadStatus::NotThisFormat;
    switch (format) {
        case PlaylistFormat::Asx: status = ReadAsxPaths(source, paths); break;
        case PlaylistFormat::Fpl: status = ReadFplPaths(source, paths); break;
        case PlaylistFormat::M3u: status = ReadM3uPaths(source, paths); break;
        case PlaylistFormat::Pls: status = ReadPlsPaths(source, paths); break;
        case PlaylistFormat::Bxbl: status = ReadBxblPaths(source, paths); break;
        case PlaylistFormat::Apl:
        case PlaylistFormat::Wpl:
        case PlaylistFormat::Bxpl: {
            std::string xml;
            if (!ReadWholeStream(source, kMaxXmlPlaylistBytes, xml)) {
                // ReadWholeStream gives false both for an oversized file and for a failed seek, so
                // the size is asked again: too large ends the import, anything else is tried as
                // plain text.
                return source.GetSize() > kMaxXmlPlaylistBytes ? -1 : kTryPlain;
            }
            if (format == PlaylistFormat::Apl) return ImportApl(list, xml, folder);
            status = format == PlaylistFormat::Wpl ? ReadWplPaths(xml, paths) : ReadBxplPaths(xml, paths);
            break;
        }
        case PlaylistFormat::LocalList:
        case PlaylistFormat::Plain: return kTryPlain;
    }
    if (status == PlaylistReadStatus::TooLarge) return -1;
    if (status == PlaylistReadStatus::NotThisFormat) return kTryPlain;
    // The paths are in memory by now, so the file need not stay open while the sink's callbacks
    // run.
    source.Close();
    return AddPaths(paths, folder, sink);
}

}  // namespace

int ImportPlaylist(LocalList& list, std::u16string_view path, const PlaylistPathSink& sink) {
    if (path.empty()) return -1;
    const PlaylistFormat format = PlaylistFormatFromPath(path);
    if (format == PlaylistFormat::LocalList) return ReadLocalListFile(list, path);
    const std::u16string folder = GetFolderPart(path);
    if (format != PlaylistFormat::Plain) {
        const int result = ReadInFormat(list, format, path, folder, sink);
        // Any other result is final, even -1 from a file that was read well but gave no entry; a
        // second pass would take its markup lines for paths.
        if (result != kTryPlain) return result;
    }
    return ReadPlain(path, folder, sink);
}
