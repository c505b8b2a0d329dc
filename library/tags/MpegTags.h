#pragma once

#include <cstdint>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// The MPEG reader: the ID3v2 tags at the start of the stream (the program's own parser) into
// `id3v2`, and, when asked, the duration that the MPEG decoding library finds for the stream.
// The ID3v1 tag at the end is read by the APE tag reader that runs after this one. The caller's
// thread; the stream is left anywhere.
void ReadMpegTags(InputStream& stream, bool withDuration, TrackInfo& id3v2, TagExtrasSink* sink);

// The duration in milliseconds of the MPEG audio from `audioStart` (behind the ID3v2 tags) to the
// tags at the end, as the decoding library estimates it from its first frame and the size (or a
// Xing header); -1 when it finds none.
long long ReadMpegDurationMs(InputStream& stream, std::int64_t audioStart);
