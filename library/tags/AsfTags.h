#pragma once

#include <cstdint>

struct TrackInfo;
class InputStream;
class TagExtrasSink;

// The first four bytes of an ASF file (the start of its header object's GUID).
constexpr std::uint8_t kAsfSignature[4] = {0x30, 0x26, 0xB2, 0x75};

// The longest descriptor name (bytes) and value (bytes) read; longer ones are passed over (a
// picture that is passed over still sets the picture flag).
constexpr std::uint32_t kMaxAsfNameBytes = 2044;
constexpr std::uint32_t kMaxAsfValueBytes = 65520;

// The ASF reader: the File Properties object's play duration less the preroll, the header object's
// Content Description (title, author) and Extended Content
// Description ("WM/AlbumTitle", "WM/AlbumArtist", "WM/Track", "WM/TrackNumber", "WM/Picture",
// "WM/Lyrics") into `asf`, the picture and the lyrics to the sink. Stops quietly at a short read
// or an inconsistent size. The caller's thread; the stream is left anywhere.
void ReadAsfTags(InputStream& stream, TrackInfo& asf, TagExtrasSink* sink);
