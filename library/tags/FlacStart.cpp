#include "library/tags/FlacStart.h"

#include <cstdint>
#include <cstring>

#include "core/io/InputStream.h"
#include "library/tags/Id3v2Header.h"

namespace {

// The most zero padding passed in front of the FLAC stream, as the player passes it.
constexpr std::int64_t kMaxZeroPadding = std::int64_t{1} << 20;
// Beginning-of-stream pages looked at: every stream of an Ogg file starts with one, all in front
// of any other page.
constexpr int kMaxOggStartPages = 16;
constexpr int kOggHeaderBytes = 27;
constexpr std::uint8_t kStreamInfoBytes = 34;
constexpr std::uint8_t kOggBeginsStream = 0x02;

// Passes zero bytes at the position, at most kMaxZeroPadding of them; false when the stream ends
// inside them or they go on longer.
bool SkipZeroPadding(InputStream& stream) {
    std::uint8_t block[4096];
    for (std::int64_t read = 0; read < kMaxZeroPadding;) {
        const std::int64_t got = stream.Read(block, sizeof block);
        if (got <= 0) return false;
        for (std::int64_t i = 0; i < got; ++i) {
            if (block[i] != 0) return stream.Skip(i - got);
        }
        read += got;
    }
    return false;
}

}  // namespace

FlacStart FindFlacStart(InputStream& stream, std::int64_t* offset) {
    if (offset) *offset = 0;
    if (!stream.Seek(0, InputStream::kSeekFromStart) || SkipLeadingId3v2Tags(stream) < 0 || !SkipZeroPadding(stream)) {
        return FlacStart::None;
    }
    const std::int64_t at = stream.GetPosition();
    if (IsNativeFlacStart(stream)) {
        if (offset) *offset = at;
        return FlacStart::Native;
    }
    if (at == 0 && stream.Seek(0, InputStream::kSeekFromStart) && IsOggFlacStart(stream)) return FlacStart::Ogg;
    return FlacStart::None;
}

bool IsNativeFlacStart(InputStream& stream) {
    // "fLaC", then the first metadata block's header: the last-block bit, type 0 (STREAMINFO) and
    // its fixed length of 34 bytes.
    std::uint8_t head[8];
    return stream.ReadFully(head, 8) == 8 && std::memcmp(head, "fLaC", 4) == 0 && (head[4] & 0x7F) == 0 &&
           head[5] == 0 && head[6] == 0 && head[7] == kStreamInfoBytes;
}

bool IsOggFlacStart(InputStream& stream) {
    for (int page = 0; page < kMaxOggStartPages; ++page) {
        std::uint8_t header[kOggHeaderBytes];
        if (stream.ReadFully(header, kOggHeaderBytes) != kOggHeaderBytes) return false;
        if (std::memcmp(header, "OggS", 4) != 0 || header[4] != 0 || !(header[5] & kOggBeginsStream)) return false;
        std::uint8_t lacing[255];
        const int segments = header[26];
        if (stream.ReadFully(lacing, segments) != segments) return false;
        std::int64_t body = 0;
        for (int i = 0; i < segments; ++i) body += lacing[i];
        // The first packet of the page: FLAC's mapping header ("\x7F" "FLAC"), or "fLaC" itself in
        // the mapping of the first Ogg FLAC files.
        char packet[5] = {};
        const std::int64_t look = body < 5 ? body : 5;
        if (stream.ReadFully(packet, look) != look) return false;
        if ((look == 5 && std::memcmp(packet, "\x7F" "FLAC", 5) == 0) || (look >= 4 && std::memcmp(packet, "fLaC", 4) == 0)) {
            return true;
        }
        if (!stream.Skip(body - look)) return false;
    }
    return false;
}
