#include "engine/decoders/StreamProbes.h"

#include <cstring>

#include "core/io/InputStream.h"
#include "engine/decoders/StreamInfo.h"
#include "library/tags/Id3v2Header.h"

namespace {

// Box headers (and passed-over words) the ALAC walk looks at: a real file reaches its first sample
// description within a few dozen; a stream of zeros or of tiny boxes is given up after this many
// (64 KiB of headers at most), not read whole.
constexpr int kMaxBoxHeaders = 4096;

}  // namespace

void SkipId3v2Tags(InputStream& stream, StreamInfo& info) {
    const std::int64_t start = stream.GetPosition();
    const std::int64_t behind = SkipLeadingId3v2Tags(stream);
    info.dataOffset = behind < 0 ? start : behind;
    stream.Seek(info.dataOffset, InputStream::kSeekFromStart);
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
