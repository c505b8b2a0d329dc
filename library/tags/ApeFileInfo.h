#pragma once

class InputStream;

// The duration in milliseconds of a Monkey's Audio file, from its header (total blocks x 1000 /
// sample rate); -1 when the stream is not one or the header is damaged. An ID3v2 tag in front of
// the header is passed over. The caller's thread; the stream is left anywhere.
long long ReadApeDurationMs(InputStream& stream);

// Where a Monkey's Audio file's own bytes end, as a stream position: behind its frame data and
// the WAV trailer it keeps, as its descriptor counts them (files of version 3.98 and later);
// -1 when the stream is not one, the header is damaged or too old to say. Whatever lies further
// (a tag, or what a failed copy left) is no audio. The caller's thread; the stream is left
// anywhere.
long long ReadApeFileEnd(InputStream& stream);
