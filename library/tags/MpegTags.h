#pragma once

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// The MPEG reader: the ID3v2 tags at the start of the stream (the program's own parser) into
// `id3v2`, and, when asked, the duration that the MPEG decoding library finds for the stream.
// The ID3v1 tag at the end is read by the APE tag reader that runs after this one. The caller's
// thread; the stream is left anywhere.
void ReadMpegTags(InputStream& stream, bool withDuration, TrackInfo& id3v2, TagExtrasSink* sink);

// The duration in milliseconds of an MPEG audio stream, as the decoding library estimates it
// from its first frame and its size (or a Xing or VBRI header); -1 when it finds none.
long long ReadMpegDurationMs(InputStream& stream);
