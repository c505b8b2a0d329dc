#pragma once

#include <cstdint>

#include "library/tags/Id3v2Header.h"

class InputStream;
struct StreamInfo;

// The looks at a stream's first bytes that the decoder factory takes before it picks a decoder.
// Pure functions of the stream; the caller's thread.

// Passes the ID3v2 tags that stand at the position, one right behind the other
// (SkipLeadingId3v2Tags: only whole headers count, so "ID3" inside other bytes is no tag). Stores
// the position behind the last tag in info.dataOffset (the position itself when there is none)
// and leaves the stream there; a tag that claims more than the stream holds leaves it at the end.
void SkipId3v2Tags(InputStream& stream, StreamInfo& info);

// Walks the MP4 box tree from position 0 to the first sample description: true when it is
// "alac". False for a stream whose first box is not "ftyp", at the end of the stream, and when no
// sample description came within 4096 box headers.
bool HasAlacTrack(InputStream& stream);
