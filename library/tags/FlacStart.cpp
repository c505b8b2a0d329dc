#include "library/tags/FlacStart.h"

#include <cstdint>
#include <cstring>

#include "core/io/InputStream.h"

namespace {

constexpr int kId3HeaderBytes = 10;
// An ID3v2 tag is looked for at the position and the 255 bytes behind it, as the player's probe
// looks; at most this many tags in a row are passed.
constexpr int kId3SearchSpan = 256;
constexpr int kMaxId3Tags = 64;
// The most zero padding passed in front of the FLAC stream, as the player passes it.
constexpr std::int64_t kMaxZeroPadding = std::int64_t{1} << 20;
// Beginning-of-stream pages looked at: every stream of an Ogg file starts with one, all in front
// of any other page.
constexpr int kMaxOggStartPages = 16;
constexpr int kOggHeaderBytes = 27;
constexpr std::uint8_t kStreamInfoBytes = 34;
constexpr std::uint8_t kOggBeginsStream = 0x02;

bool IsId3v2Header(const std::uint8_t* h) {
    return h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] < 0xFF && h[4] == 0 && h[6] < 0x80 && h[7] < 0x80 &&
           h[8] < 0x80 && h[9] < 0x80;
}

// Passes the ID3v2 tags in a row at the position; the stream stands behind the last one (at its
// end when a tag claims more than it holds). False when the stream cannot be read.
bool SkipId3v2Tags(InputStream& stream) {
    std::uint8_t window[kId3SearchSpan - 1 + kId3HeaderBytes];
    for (int tags = 0; tags < kMaxId3Tags; ++tags) {
        const std::int64_t start = stream.GetPosition();
        const std::int64_t got = stream.ReadFully(window, sizeof window);
        std::int64_t behind = -1;
        for (std::int64_t i = 0; i + kId3HeaderBytes <= got && behind < 0; ++i) {
            const std::uint8_t* h = window + i;
            if (!IsId3v2Header(h)) continue;
            std::int64_t size = (static_cast<std::int64_t>(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
            if (h[5] & 0x10) size += kId3HeaderBytes;  // a footer
            behind = start + i + kId3HeaderBytes + size;
        }
        if (behind < 0) return stream.Seek(start, InputStream::kSeekFromStart);
        if (!stream.Seek(0, InputStream::kSeekFromEnd)) return false;
        const std::int64_t end = stream.GetPosition();
        if (!stream.Seek(behind < end ? behind : end, InputStream::kSeekFromStart)) return false;
    }
    return true;
}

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

FlacStart FindFlacStart(InputStream& stream) {
    if (!stream.Seek(0, InputStream::kSeekFromStart) || !SkipId3v2Tags(stream) || !SkipZeroPadding(stream)) {
        return FlacStart::None;
    }
    const std::int64_t at = stream.GetPosition();
    if (IsNativeFlacStart(stream)) return FlacStart::Native;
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
