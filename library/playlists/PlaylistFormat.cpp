/*
 * Maps a playlist's file extension to a format, loads a stream into memory under a size cap, and
 * turns the text of one playlist entry into a path that can be opened or a URL. The format comes
 * from the name alone, so a reader must still test the content. Entry text is resolved without
 * touching the disk, and an empty result means the entry is to be skipped.
 */
#include <filesystem>

#include "core/io/InputStream.h"
#include "core/io/NativePath.h"
#include "core/util/PathParts.h"
#include "library/playlists/FileUri.h"
#include "library/playlists/PlaylistImport.h"
#include "library/playlists/PlaylistReaders.h"

namespace {

struct FormatName {
    const char16_t* extension;
    PlaylistFormat format;
};

constexpr FormatName kFormats[] = {
    {u"locallist", PlaylistFormat::LocalList}, {u"apl", PlaylistFormat::Apl},
    {u"asx", PlaylistFormat::Asx},             {u"fpl", PlaylistFormat::Fpl},
    {u"m3u", PlaylistFormat::M3u},             {u"m3u8", PlaylistFormat::M3u},
    {u"pls", PlaylistFormat::Pls},             {u"bxbl", PlaylistFormat::Bxbl},
    {u"bxpl", PlaylistFormat::Bxpl},           {u"wpl", PlaylistFormat::Wpl},
};

bool IsBlank(char16_t c) { return c <= 32; }

}  // namespace

PlaylistFormat PlaylistFormatFromPath(std::u16string_view path) {
    for (const FormatName& entry : kFormats) {
        if (HasExtension(path, entry.extension)) return entry.format;
    }
    return PlaylistFormat::Plain;
}

const char* PlaylistFormatName(PlaylistFormat format) {
    switch (format) {
        case PlaylistFormat::LocalList: return "locallist";
        case PlaylistFormat::Apl: return "apl";
        case PlaylistFormat::Asx: return "asx";
        case PlaylistFormat::Fpl: return "fpl";
        case PlaylistFormat::M3u: return "m3u";
        case PlaylistFormat::Pls: return "pls";
        case PlaylistFormat::Bxbl: return "bxbl";
        case PlaylistFormat::Bxpl: return "bxpl";
        case PlaylistFormat::Wpl: return "wpl";
        case PlaylistFormat::Plain: return "plain";
    }
    return "plain";
}

// An extension missing from kFormats comes back as Plain, so a ".txt" is refused here although it
// can still be read as a plain list.
bool IsPlaylistExtension(std::u16string_view path) {
    const PlaylistFormat format = PlaylistFormatFromPath(path);
    return format != PlaylistFormat::Plain && format != PlaylistFormat::LocalList;
}

bool ReadWholeStream(InputStream& stream, std::int64_t cap, std::string& bytes) {
    bytes.clear();
    const std::int64_t size = stream.GetSize();
    if (size < 0 || size > cap) return false;
    if (!stream.Seek(0, InputStream::kSeekFromStart)) return false;
    bytes.resize(static_cast<std::size_t>(size));
    // A read that comes up short still counts as success: the string is cut to the bytes that
    // arrived, and the parser has to cope with a truncated text.
    const std::int64_t got = size > 0 ? stream.ReadFully(bytes.data(), size) : 0;
    bytes.resize(static_cast<std::size_t>(got));
    return true;
}

std::u16string ResolvePlaylistPath(std::u16string_view text, std::u16string_view folder) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && IsBlank(text[begin])) ++begin;
    while (end > begin && IsBlank(text[end - 1])) --end;
    std::u16string path(text.substr(begin, end - begin));
    if (path.empty()) return {};
    std::u16string local;
    const FileUriKind uri = FileUriToPath(path, local);
    if (uri == FileUriKind::Unusable) return {};
    if (uri == FileUriKind::LocalFile) {
        // Decoded, a backslash is a character of the file's name, not a separator.
        path = std::move(local);
    } else {
        for (char16_t& c : path) {
            if (c == u'\\') c = u'/';
        }
        const std::size_t scheme = path.find(u"://");
        if (scheme != std::u16string::npos && scheme > 0) return path.size() > 4096 ? std::u16string() : path;
    }
    std::string native, base;
    if (!ToNativePath(path, native)) return {};
    std::filesystem::path full;
    if (path[0] == u'/') {
        full = std::filesystem::path(native);
    } else {
        if (!folder.empty() && !ToNativePath(folder, base)) return {};
        full = std::filesystem::path(base) / native;
    }
    // With folder "/music/lists", the entry "../a.flac" becomes "/music/lists/../a.flac" and then
    // "/music/a.flac". The step works on the text alone, so the file need not exist and links are
    // not followed.
    std::u16string result = FromNativePath(full.lexically_normal().generic_string());
    while (result.size() > 1 && result.back() == u'/') result.pop_back();  // "dir/." names the folder
    if (result.size() > 4096) return {};
    return result;
}
