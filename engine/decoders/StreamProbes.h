#pragma once

#include <cstdint>

class InputStream;
struct StreamInfo;

// The looks at a stream's first bytes that the decoder factory takes before it picks a decoder.
// Pure functions of the stream; the caller's thread.

// True for the 10 bytes of an ID3v2 tag header: "ID3", a version byte below 0xFF, revision 0 and
// four size bytes below 0x80 each (the flags play no part).
bool IsId3v2Header(const std::uint8_t* header10);

// Looks for ID3v2 tags at the position and the 255 bytes behind it; each one found is skipped
// (its syncsafe size, plus 10 with a footer) and the look starts again behind it, so any number
// of tags in a row is passed. Stores the position behind the last tag in info.dataOffset (the
// position of the look when there is none) and leaves the stream there; a tag that claims more
// than the stream holds leaves it at the end. At most 64 tags in a row are skipped.
void SkipId3v2Tags(InputStream& stream, StreamInfo& info);

// Walks the MP4 box tree from position 0 to the first sample description: true when it is
// "alac". False for a stream whose first box is not "ftyp", at the end of the stream, and when no
// sample description came within 4096 box headers.
bool HasAlacTrack(InputStream& stream);
