/*
 * Works out the play time and the end position of a Monkey's Audio file from its header fields,
 * without decoding audio. Both public functions let FindHeader pass over leading ID3v2 tags, then
 * check the "MAC " mark and read little-endian fields at fixed offsets. They share no state and
 * seek for themselves, so they can be called in any order.
 */
#include "library/tags/ApeFileInfo.h"

#include <cstdint>
#include <cstring>

#include "core/io/InputStream.h"
#include "library/tags/Mp3TagParser.h"

namespace {

std::uint16_t LE16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Where the "MAC " header starts: 0, or behind the ID3v2 tags in front of it.
std::int64_t FindHeader(InputStream& stream) {
    std::int64_t start = 0;
    // Four looks pass over at most three tags in a row; a fourth tag gives -1.
    for (int i = 0; i < 4; ++i) {
        std::uint8_t header[10];
        if (!stream.Seek(start, InputStream::kSeekFromStart) || stream.ReadFully(header, 10) != 10) return -1;
        std::uint32_t size = 0;
        // Anything that is not an ID3v2 header ends the search, so the callers still have to check
        // for "MAC ".
        if (!Mp3TagParser::IsHeader(header, size)) return start;
        // The tag's size leaves out its 10-byte header and the optional 10-byte footer: size 1000
        // with the footer flag moves the start by 1020.
        start += 10 + static_cast<std::int64_t>(size) + ((header[5] & 0x10) ? 10 : 0);
    }
    return -1;
}

}  // namespace

long long ReadApeDurationMs(InputStream& stream) {
    const std::int64_t start = FindHeader(stream);
    if (start < 0 || !stream.Seek(start, InputStream::kSeekFromStart)) return -1;
    std::uint8_t head[52];
    if (stream.ReadFully(head, 32) != 32 || std::memcmp(head, "MAC ", 4) != 0) return -1;
    const std::uint16_t version = LE16(head + 4);

    std::uint64_t blocksPerFrame = 0, finalFrameBlocks = 0, totalFrames = 0, sampleRate = 0;
    if (version >= 3980) {
        // A descriptor, then the header at the descriptor's length.
        const std::uint32_t descriptorBytes = LE32(head + 8);
        // A length below 32 would place the header inside the descriptor bytes already read; the
        // upper bound rejects damaged lengths.
        if (descriptorBytes < 32 || descriptorBytes > 1 << 20) return -1;
        std::uint8_t header[24];
        if (!stream.Seek(start + descriptorBytes, InputStream::kSeekFromStart) ||
            stream.ReadFully(header, 24) != 24) {
            return -1;
        }
        blocksPerFrame = LE32(header + 4);
        finalFrameBlocks = LE32(header + 8);
        totalFrames = LE32(header + 12);
        sampleRate = LE32(header + 20);
    } else {
        const std::uint16_t compression = LE16(head + 6);
        sampleRate = LE32(head + 12);
        totalFrames = LE32(head + 24);
        finalFrameBlocks = LE32(head + 28);
        // Older files do not store the frame length, so it follows from the version. Version 3850
        // gives 73728 blocks with compression 4000, but 9216 with compression 2000.
        if (version >= 3950) blocksPerFrame = 73728 * 4;
        else if (version >= 3900 || (version >= 3800 && compression == 4000)) blocksPerFrame = 73728;
        else blocksPerFrame = 9216;
    }
    // A zero rate would divide by zero, and zero frames would wrap in the subtraction below.
    if (sampleRate == 0 || totalFrames == 0 || finalFrameBlocks > blocksPerFrame) return -1;
    // Only the last frame may be short. With 11 frames of 294912 blocks, the last holding 100000,
    // there are 3049120 blocks; at 44100 Hz that is 69 whole seconds plus 141 ms, so 69141.
    const std::uint64_t blocks = (totalFrames - 1) * blocksPerFrame + finalFrameBlocks;
    // Split so that a damaged header's huge counts cannot overflow.
    const std::uint64_t ms = blocks / sampleRate * 1000 + blocks % sampleRate * 1000 / sampleRate;
    return ms > 0x7FFFFFFF ? -1 : static_cast<long long>(ms);
}

long long ReadApeFileEnd(InputStream& stream) {
    const std::int64_t start = FindHeader(stream);
    if (start < 0 || !stream.Seek(start, InputStream::kSeekFromStart)) return -1;
    // "MAC ", version, padding, then the descriptor's lengths: itself, the header, the seek
    // table, the stored WAV header, the frame data (64 bits, low word first), the WAV trailer.
    std::uint8_t head[36];
    if (stream.ReadFully(head, sizeof head) != static_cast<std::int64_t>(sizeof head) ||
        std::memcmp(head, "MAC ", 4) != 0 || LE16(head + 4) < 3980) {
        return -1;
    }
    const std::uint32_t descriptorBytes = LE32(head + 8);
    if (descriptorBytes < sizeof head || descriptorBytes > 1 << 20) return -1;
    const std::uint64_t frameData = static_cast<std::uint64_t>(LE32(head + 28)) << 32 | LE32(head + 24);
    // The parts lie one behind the other, so their lengths add up: 52 + 24 + 400 + 44 + 1000000 +
    // 0 from start 0 gives 1000520. The sum is not compared with the stream's size, so a cut-off
    // file gives a position past its end.
    const std::uint64_t end = static_cast<std::uint64_t>(start) + descriptorBytes + LE32(head + 12) +
                              LE32(head + 16) + LE32(head + 20) + frameData + LE32(head + 32);
    return end > 0x7FFFFFFFFFFFull ? -1 : static_cast<long long>(end);
}
