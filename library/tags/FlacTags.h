#pragma once

#include <cstddef>
#include <string_view>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// The FLAC reader: libFLAC's stream decoder (native, or Ogg FLAC) over a stream that starts as
// FLAC (FindFlacStart; any other stream is not handed to it), up to the end of the metadata. The
// STREAMINFO block gives the duration; the Vorbis comments "TITLE", "ARTIST", "ALBUM", "GENRE",
// "DATE" and "TRACKNUMBER" (whole names, case ignored) fill `flac`; a "CUESHEET" comment goes to
// the sink as not UTF-8. The caller's thread; the stream is left anywhere.
void ReadFlacTags(InputStream& stream, TrackInfo& flac, TagExtrasSink* sink);

// Applies one "NAME=value" comment of a FLAC file to the record (as above).
void ApplyFlacComment(std::string_view comment, TrackInfo& flac, TagExtrasSink* sink);
