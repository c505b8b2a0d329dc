#include "engine/decoders/StreamProbes.h"

#include <cstring>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamInfo.h"

namespace {

constexpr int kId3HeaderBytes = 10;
constexpr int kId3SearchSpan = 256;  // offsets start .. start + 255
// Tags in a row that are skipped; a stream of tiny tags is not walked to its end.
constexpr int kMaxId3Tags = 64;
// Box headers (and passed-over words) the ALAC walk looks at: a real file reaches its first sample
// description within a few dozen; a stream of zeros or of tiny boxes is given up after this many
// (64 KiB of headers at most), not read whole.
constexpr int kMaxBoxHeaders = 4096;

// Where the stream ends, as a position behind its base offset.
std::int64_t EndPosition(InputStream& stream) {
    const std::int64_t at = stream.GetPosition();
    std::int64_t end = at;
    if (stream.Seek(0, InputStream::kSeekFromEnd)) end = stream.GetPosition();
    stream.Seek(at, InputStream::kSeekFromStart);
    return end;
}

}  // namespace

bool IsId3v2Header(const std::uint8_t* h) {
    return h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] < 0xFF && h[4] == 0 && h[6] < 0x80 && h[7] < 0x80 &&
           h[8] < 0x80 && h[9] < 0x80;
}

void SkipId3v2Tags(InputStream& stream, StreamInfo& info) {
    std::int64_t start = stream.GetPosition();
    std::int64_t dataOffset = start;
    std::uint8_t window[kId3SearchSpan - 1 + kId3HeaderBytes];
    for (int tags = 0; tags < kMaxId3Tags; ++tags) {
        if (!stream.Seek(start, InputStream::kSeekFromStart)) break;
        const std::int64_t got = stream.ReadFully(window, sizeof window);
        bool found = false;
        for (std::int64_t i = 0; i + kId3HeaderBytes <= got; ++i) {
            const std::uint8_t* h = window + i;
            if (!IsId3v2Header(h)) continue;
            std::int64_t size = (static_cast<std::int64_t>(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
            if (h[5] & 0x10) size += kId3HeaderBytes;  // footer present
            const std::int64_t behind = start + i + kId3HeaderBytes + size;
            const std::int64_t end = EndPosition(stream);
            dataOffset = behind < end ? behind : end;
            start = dataOffset;
            found = true;
            break;
        }
        if (!found) break;
    }
    info.dataOffset = dataOffset;
    stream.Seek(dataOffset, InputStream::kSeekFromStart);
}

bool HasAlacTrack(InputStream& stream) {
    if (!stream.Seek(0, InputStream::kSeekFromStart)) return false;
    bool first = true;
    for (int looked = 0; looked < kMaxBoxHeaders; ++looked) {
        std::uint32_t size32 = 0;
        if (!stream.ReadU32BE(size32)) return false;
        if (size32 < 8 && size32 != 1) continue;  // not a box: the next four bytes are read as a size
        char type[4];
        if (stream.ReadFully(type, 4) != 4) continue;
        std::uint64_t size = size32;
        std::uint64_t headerBytes = 8;
        if (size32 == 1) {  // a 64-bit size follows the type
            std::uint32_t high = 0, low = 0;
            if (!stream.ReadU32BE(high) || !stream.ReadU32BE(low)) return false;
            size = (static_cast<std::uint64_t>(high) << 32) | low;
            headerBytes = 16;
            if (size < headerBytes) return false;
        }
        if (first) {
            if (std::memcmp(type, "ftyp", 4) != 0) return false;
            first = false;
        }
        static constexpr const char* kContainers[] = {"moov", "trak", "mdia", "minf", "stbl", "udta", "meta", "ilst"};
        bool container = false;
        for (const char* c : kContainers) container = container || std::memcmp(type, c, 4) == 0;
        if (container) continue;  // the walk goes on with the box's first child
        if (std::memcmp(type, "stsd", 4) == 0) {
            // version and flags, entry count, the first entry's size; then its format
            char format[4];
            if (!stream.Skip(12) || stream.ReadFully(format, 4) != 4) return false;
            return std::memcmp(format, "alac", 4) == 0;
        }
        const std::uint64_t rest = size - headerBytes;
        if (rest > static_cast<std::uint64_t>(INT64_MAX) || !stream.Skip(static_cast<std::int64_t>(rest))) return false;
    }
    return false;
}
