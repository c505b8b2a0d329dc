#pragma once

#include <cstdint>

class InputStream;

// The ID3v2 tags that stand in front of a file's audio, as the decoder factory and the FLAC
// start look pass them. Only a whole header counts: the letters "ID3" also turn up in other
// bytes near the start of a file (a FLAC comment "COMMENT=ID3", say), and taking them for a tag
// would skip the audio itself.

// True for the 10 bytes of an ID3v2 tag header: "ID3", a major version 2 to 4, a revision below
// 0xFF, no flag bit that the version leaves undefined, and four size bytes below 0x80 each.
bool IsId3v2Header(const std::uint8_t* header10);

// The bytes of the whole tag that a valid header opens: the header, the syncsafe size and, for a
// version 4 tag with a footer, the footer's 10 bytes.
std::int64_t Id3v2TagBytes(const std::uint8_t* header10);

// Passes the tags that stand at the stream's position, each one right behind the one before (at
// most 64 of them), and leaves the stream behind the last one: at the position itself when no tag
// starts there, at the end when a tag claims more than the stream holds. Gives that position, or
// -1 when the stream cannot be sought. The caller's thread.
std::int64_t SkipLeadingId3v2Tags(InputStream& stream);
