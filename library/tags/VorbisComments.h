#pragma once

#include <string_view>

struct TrackInfo;
class InputStream;

// The Vorbis comment reader of Ogg files: vorbisfile over the stream; "TITLE", "ARTIST", "ALBUM",
// "GENRE", "DATE", "TRACKNUMBER" and "TOTALTRACKS" (whole names, case ignored) fill `vorbis`, and
// so does the stream's length (samples over the rate). The caller's thread; the stream is left anywhere.
void ReadVorbisComments(InputStream& stream, TrackInfo& vorbis);

// Applies one "NAME=value" user comment (split at the first "=" among its first 256 bytes).
void ApplyVorbisComment(std::string_view comment, TrackInfo& vorbis);
