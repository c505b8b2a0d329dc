#include "library/tags/Id3v2Header.h"

#include "core/io/InputStream.h"

namespace {

constexpr int kHeaderBytes = 10;
// Tags in a row that are passed; a stream of tiny tags is not walked to its end.
constexpr int kMaxTags = 64;
constexpr std::uint8_t kFooterFlag = 0x10;

// The flag bits each major version defines; any other bit set means the bytes are no header.
std::uint8_t DefinedFlags(std::uint8_t major) {
    switch (major) {
        case 2: return 0xC0;  // unsynchronisation, compression
        case 3: return 0xE0;  // unsynchronisation, extended header, experimental
        default: return 0xF0;  // and the footer
    }
}

}  // namespace

bool IsId3v2Header(const std::uint8_t* h) {
    return h[0] == 'I' && h[1] == 'D' && h[2] == '3' && h[3] >= 2 && h[3] <= 4 && h[4] < 0xFF &&
           (h[5] & ~DefinedFlags(h[3])) == 0 && h[6] < 0x80 && h[7] < 0x80 && h[8] < 0x80 && h[9] < 0x80;
}

std::int64_t Id3v2TagBytes(const std::uint8_t* h) {
    std::int64_t size = (static_cast<std::int64_t>(h[6]) << 21) | (h[7] << 14) | (h[8] << 7) | h[9];
    if (h[3] == 4 && (h[5] & kFooterFlag)) size += kHeaderBytes;
    return kHeaderBytes + size;
}

std::int64_t SkipLeadingId3v2Tags(InputStream& stream) {
    std::int64_t at = stream.GetPosition();
    std::int64_t end = -1;
    for (int tags = 0; tags < kMaxTags; ++tags) {
        std::uint8_t header[kHeaderBytes];
        if (stream.ReadFully(header, kHeaderBytes) != kHeaderBytes || !IsId3v2Header(header)) break;
        if (end < 0) {
            if (!stream.Seek(0, InputStream::kSeekFromEnd)) return -1;
            end = stream.GetPosition();
        }
        const std::int64_t behind = at + Id3v2TagBytes(header);
        at = behind < end ? behind : end;
        if (!stream.Seek(at, InputStream::kSeekFromStart)) return -1;
    }
    return stream.Seek(at, InputStream::kSeekFromStart) ? at : -1;
}
