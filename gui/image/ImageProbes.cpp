/*
 * Finds picture dimensions by parsing headers, without decoding pixels. Each probe checks its
 * format's signature first, then reads the size at a fixed place (GIF) or walks from block to
 * block until the size turns up (PNG, JPEG). The width and height arguments have meaning only
 * after true, since the PNG walk may set the width and then fail on the height.
 */
#include "gui/image/ImageProbes.h"

#include <cstring>

#include "core/io/InputStream.h"

bool ProbeGifSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height) {
    std::uint8_t h[10];
    if (stream.ReadFully(h, sizeof h) != static_cast<std::int64_t>(sizeof h)) return false;
    if (std::memcmp(h, "GIF8", 4) != 0 || (h[4] != '7' && h[4] != '9') || h[5] != 'a') return false;
    // Little-endian: the bytes 0x40 0x01 give 320.
    width = std::uint32_t{h[6]} | std::uint32_t{h[7]} << 8;
    height = std::uint32_t{h[8]} | std::uint32_t{h[9]} << 8;
    return true;
}

bool ProbePngSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height) {
    static const std::uint8_t kSignature[8] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A};
    std::uint8_t signature[8];
    if (stream.ReadFully(signature, 8) != 8 || std::memcmp(signature, kSignature, 8) != 0) return false;
    const std::int64_t size = stream.GetSize();
    for (;;) {
        std::uint32_t length = 0;
        std::uint8_t type[4];
        if (!stream.ReadU32BE(length) || stream.ReadFully(type, 4) != 4) return false;
        if (std::memcmp(type, "IEND", 4) == 0) return false;
        if (std::memcmp(type, "IHDR", 4) == 0) return stream.ReadU32BE(width) && stream.ReadU32BE(height);
        // Every other chunk is passed over with its data and its CRC; each step moves forward, and
        // a chunk that claims to run past the end ends the walk.
        const std::int64_t next = stream.GetPosition() + std::int64_t{length} + 4;
        // next lies past the chunk's data and its four CRC bytes: with the type read up to offset
        // 16 and a length of 13, it is 33.
        if (next >= size || !stream.Seek(next, InputStream::kSeekFromStart)) return false;
    }
}

bool ProbeJpegSize(InputStream& stream, std::uint32_t& width, std::uint32_t& height) {
    std::uint8_t b = 0;
    std::uint8_t soi[2];
    if (stream.ReadFully(soi, 2) != 2 || soi[0] != 0xFF || soi[1] != 0xD8) return false;
    const std::int64_t size = stream.GetSize();
    while (stream.ReadU8(b)) {
        if (b != 0xFF) continue;
        std::uint8_t m = 0;
        // Fill bytes (FF FF ...) may stand before a marker.
        do {
            if (!stream.ReadU8(m)) return false;
        } while (m == 0xFF);
        // FF 00 is an escaped data byte in JPEG, not a marker.
        if (m == 0x00) continue;
        if (m == 0xD9) return false;
        // C4, C8 and CC sit in the start-of-frame range but do not start a frame.
        if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
            std::uint16_t h = 0, w = 0;
            // Passes the two length bytes and the sample precision; height is stored before width.
            if (!stream.Skip(3) || !stream.ReadU16BE(h) || !stream.ReadU16BE(w)) return false;
            height = h;
            width = w;
            return true;
        }
        std::uint16_t length = 0;
        if (!stream.ReadU16BE(length)) return false;
        // The length counts its own two bytes, already read, so 16 leaves 14 to skip.
        const std::int64_t next = stream.GetPosition() + (length >= 2 ? length - 2 : 0);
        if (next > size || !stream.Seek(next, InputStream::kSeekFromStart)) return false;
    }
    return false;
}
