#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class InputStream;
class LocalTrack;

// The readers of the playlist formats, each over bytes or a stream and without other I/O. They
// give the path texts as the file holds them, in file order; resolving them is the importer's
// work (ResolvePlaylistPath). Pure apart from reading the given stream; any thread.

enum class PlaylistReadStatus {
    Read,           // the file is of this format (it may have given no paths)
    NotThisFormat,  // not readable in this format: the plain reader may try
    TooLarge,       // over the format's size cap: refused unread
};

enum class PlaylistFormat { LocalList, Apl, Asx, Fpl, M3u, Pls, Bxbl, Bxpl, Wpl, Plain };

// The reader for the path's extension (any case): "locallist", "apl", "asx", "fpl", "m3u" and
// "m3u8", "pls", "bxbl", "bxpl", "wpl"; Plain for anything else.
PlaylistFormat PlaylistFormatFromPath(std::u16string_view path);
// "locallist", "apl", "asx", "fpl", "m3u", "pls", "bxbl", "bxpl", "wpl", "plain".
const char* PlaylistFormatName(PlaylistFormat format);

// Caps. A file of the byte format FPL is refused from 8 MiB on; the others have caps of their own
// well above any real playlist.
inline constexpr std::int64_t kMaxFplBytes = 8 << 20;
inline constexpr std::int64_t kMaxXmlPlaylistBytes = 32 << 20;
inline constexpr std::int64_t kMaxTextPlaylistBytes = 32 << 20;
inline constexpr std::int64_t kMaxBxblBytes = 64 << 20;
// The most paths (or entries) one file gives; the rest is ignored.
inline constexpr std::size_t kMaxPlaylistPaths = 250000;

// Text formats, through the stream's line reader (byte order mark, UTF-8 or the legacy code page).
// ASX: lines starting (after blanks) with "<Ref" (any case); the text between the first double
// quote after those four characters and the last one of the line.
PlaylistReadStatus ReadAsxPaths(InputStream& stream, std::vector<std::u16string>& paths);
// Extended M3U/M3U8: after a "#EXTM3U" line (any case), every non-empty line that does not start
// with "#"; the "#" lines between an entry's "#EXTINF:" and its path ("#EXTVLCOPT:", "#EXTGRP:",
// comments) and blank lines are passed over. When an "#EXTINF:" gets no such path before the next
// one (or the end), its last "#" line that is no "#EXT..." or "#PLAYLIST" directive is the path
// (a file named "#1 Crush.mp3"). NotThisFormat without "#EXTM3U".
PlaylistReadStatus ReadM3uPaths(InputStream& stream, std::vector<std::u16string>& paths);
// PLS: the text after the first "=" of every line starting with "File" (any case) that holds "=".
// NotThisFormat when there is no such line.
PlaylistReadStatus ReadPlsPaths(InputStream& stream, std::vector<std::u16string>& paths);
// Plain text: every non-empty trimmed line.
PlaylistReadStatus ReadPlainPaths(InputStream& stream, std::vector<std::u16string>& paths);

// Byte formats.
// FPL: the UTF-8 text after every "file://" (any case) up to the next zero byte (or the end).
PlaylistReadStatus ReadFplPaths(InputStream& stream, std::vector<std::u16string>& paths);
// bxbl versions 3 and 4 (little-endian, UTF-16LE paths); NotThisFormat for a wrong magic or any
// other version.
PlaylistReadStatus ReadBxblPaths(InputStream& stream, std::vector<std::u16string>& paths);

// XML formats, parsed with libxml2 honouring the declared encoding, with network access, DTD
// loading and entity substitution off (entities other than the five predefined ones and character
// references are dropped from attribute values). NotThisFormat when the bytes are not well-formed
// XML.
// WPL: the "src" attribute of every smil/body/seq/media element.
PlaylistReadStatus ReadWplPaths(std::string_view xml, std::vector<std::u16string>& paths);
// bxpl: the "file" attribute of every bxplaylist/items/item element.
PlaylistReadStatus ReadBxplPaths(std::string_view xml, std::vector<std::u16string>& paths);
// .apl: one entry per kelvaro_playlist/track element that has a "path" attribute, read from its
// attributes (see AplReader.cpp); paths and packages are kept as the file spells them.
PlaylistReadStatus ReadAplTracks(std::string_view xml, std::vector<LocalTrack>& tracks);

// Reads the whole stream when it is at most `cap` bytes; false when larger or unreadable.
bool ReadWholeStream(InputStream& stream, std::int64_t cap, std::string& bytes);

// A path text of a playlist as a path of this system: trimmed, "\" read as "/", and, unless it is
// absolute ("/...") or a URL ("scheme://..."), joined to `folder` (the playlist's folder, ending in
// "/") and normalised. A file URI of this machine is the path it decodes to (FileUriToPath);
// one of another host, or one that decodes to no usable path, gives an empty result, as do an
// empty text and a result longer than 4096 units. Pure.
std::u16string ResolvePlaylistPath(std::u16string_view text, std::u16string_view folder);
