#pragma once

#include <cstdint>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// Versions of an APE tag, as its footer gives them.
constexpr std::uint32_t kApeTagVersion1 = 1000;
constexpr std::uint32_t kApeTagVersion2 = 2000;

// The longest APE tag read (items and footer); a larger one is passed over.
constexpr std::uint32_t kMaxApeTagBytes = 16u << 20;

// The tags at the end of a file: the APE tag (APEv1 or APEv2, found in front of an ID3v1 tag and
// of Lyrics3 version 2.00 lyrics) into `ape`, the ID3v1 tag into `id3v1`. "Title", "Artist",
// "Album", "Genre", "Comment", "Year" and "Track" fill the APE record (APEv2 text is UTF-8 where it
// is valid UTF-8; APEv1 text and bytes that are not UTF-8 are the legacy code page); "CUESHEET"
// goes to the sink's OnCueSheet (flagged UTF-8 only when it is a text item of valid UTF-8) and
// "Lyrics" to OnLyrics (with the lyrics flag). Returns the APE tag's version, 0 when there is
// none. The caller's thread.
std::uint32_t ReadApeTag(InputStream& stream, TrackInfo& ape, TrackInfo& id3v1, TagExtrasSink* sink);

// Where the tags at the end of a file begin: the APE tag (with its header), Lyrics3 version 2.00
// lyrics and the ID3v1 tag; the stream's size when there are none.
std::int64_t FindTrailingTagsStart(InputStream& stream);
