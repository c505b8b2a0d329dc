/*
 * Builds the fixed-width readers on the virtual Read. Each one fills a local array through
 * ReadFully, which repeats short reads, and puts the value together by shifts, so the machine's
 * own byte order does not matter. Bytes taken by a call that then fails stay consumed.
 */
#include "core/io/InputStream.h"

std::int64_t InputStream::ReadFully(void* buffer, std::int64_t count) {
    auto* out = static_cast<unsigned char*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t got = Read(out + done, count - done);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

bool InputStream::ReadU8(std::uint8_t& value) {
    std::uint8_t b;
    if (ReadFully(&b, 1) != 1) return false;
    value = b;
    return true;
}

bool InputStream::ReadU16LE(std::uint16_t& value) {
    std::uint8_t b[2];
    if (ReadFully(b, 2) != 2) return false;
    value = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
    return true;
}

bool InputStream::ReadU32LE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (ReadFully(b, 4) != 4) return false;
    // The casts come before the shifts because a byte promotes to int, where a shift by 24 could
    // reach the sign bit.
    value = static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
            (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
    return true;
}

bool InputStream::ReadU16BE(std::uint16_t& value) {
    std::uint8_t b[2];
    if (ReadFully(b, 2) != 2) return false;
    value = static_cast<std::uint16_t>((b[0] << 8) | b[1]);
    return true;
}

bool InputStream::ReadU32BE(std::uint32_t& value) {
    std::uint8_t b[4];
    if (ReadFully(b, 4) != 4) return false;
    value = (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
            (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
    return true;
}
