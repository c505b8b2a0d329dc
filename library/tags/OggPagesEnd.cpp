#include "library/tags/OggPagesEnd.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "core/io/InputStream.h"
#include "core/io/LibraryRead.h"

namespace oggpages {
namespace {

constexpr std::int64_t kHeaderBytes = 27;
// A page's header, its lacing values and a body of at most 255 segments of 255 bytes.
constexpr std::int64_t kMaxPageBytes = kHeaderBytes + 255 + 255 * 255;

const std::array<std::uint32_t, 256>& CrcTable() {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

std::uint32_t Le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool SeekTo(InputStream& stream, std::int64_t at) { return stream.Seek(at, InputStream::kSeekFromStart); }

std::int64_t ReadAt(InputStream& stream, std::int64_t at, std::uint8_t* out, std::int64_t count) {
    if (!SeekTo(stream, at)) return 0;
    std::int64_t done = 0;
    while (done < count) {
        const std::int64_t got = ReadForLibrary(stream, out + done, count - done);
        if (got <= 0) break;
        done += got;
    }
    return done;
}

// The size of the page whose header stands at `at`, from its header and lacing values alone; 0
// when there is none there or it would pass `end`.
std::int64_t PageBytesAt(InputStream& stream, std::int64_t at, std::int64_t end) {
    std::uint8_t head[kHeaderBytes + 255];
    if (end - at < kHeaderBytes || ReadAt(stream, at, head, kHeaderBytes) != kHeaderBytes) return 0;
    if (std::memcmp(head, "OggS", 4) != 0 || head[4] != 0) return 0;
    const int segments = head[26];
    if (ReadForLibrary(stream, head + kHeaderBytes, segments) != segments) return 0;
    std::int64_t bytes = kHeaderBytes + segments;
    for (int i = 0; i < segments; ++i) bytes += head[kHeaderBytes + i];
    return at + bytes <= end ? bytes : 0;
}

// The same, for a page whose check sum holds as well.
std::int64_t GoodPageBytesAt(InputStream& stream, std::int64_t at, std::int64_t end,
                             std::vector<std::uint8_t>& page) {
    const std::int64_t bytes = PageBytesAt(stream, at, end);
    if (bytes == 0) return 0;
    page.resize(static_cast<std::size_t>(bytes));
    if (ReadAt(stream, at, page.data(), bytes) != bytes) return 0;
    const std::uint32_t stored = Le32(page.data() + 22);
    std::memset(page.data() + 22, 0, 4);
    return Crc(0, page.data(), page.size()) == stored ? bytes : 0;
}

// Searches [from, to) for the start of a good page; -1 when there is none.
std::int64_t FindGoodPage(InputStream& stream, std::int64_t from, std::int64_t to, std::int64_t end,
                          std::vector<std::uint8_t>& page) {
    std::vector<std::uint8_t> block(64 << 10);
    // Blocks overlap by three bytes, so that a capture pattern across two of them is seen.
    for (std::int64_t at = from; at < to; at += static_cast<std::int64_t>(block.size()) - 3) {
        if (IsLibraryReadStopped(stream)) return -1;
        const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(block.size()), end - at);
        const std::int64_t got = ReadAt(stream, at, block.data(), want);
        if (got < 4) return -1;
        for (std::int64_t i = 0; i + 4 <= got && at + i < to; ++i) {
            const void* o = std::memchr(block.data() + i, 'O', static_cast<std::size_t>(got - 3 - i));
            if (!o) break;
            i = static_cast<const std::uint8_t*>(o) - block.data();
            if (std::memcmp(block.data() + i, "OggS", 4) != 0 || at + i >= to) continue;
            if (GoodPageBytesAt(stream, at + i, end, page) > 0) return at + i;
            // The look moved the stream: the block is still what was read.
        }
        if (got < want) break;
    }
    return -1;
}

// The end of the last good page that starts in the last kTailSearchBytes; -1 when none does.
std::int64_t FindLastPageInTail(InputStream& stream, std::int64_t end, std::vector<std::uint8_t>& page) {
    const std::int64_t from = std::max<std::int64_t>(0, end - kTailSearchBytes);
    std::vector<std::uint8_t> tail(static_cast<std::size_t>(end - from));
    if (ReadAt(stream, from, tail.data(), end - from) != end - from) return -1;
    for (std::int64_t i = end - from - 4; i >= 0; --i) {
        if (tail[static_cast<std::size_t>(i)] != 'O' || std::memcmp(tail.data() + i, "OggS", 4) != 0)
            continue;
        if (IsLibraryReadStopped(stream)) return -1;
        const std::int64_t bytes = GoodPageBytesAt(stream, from + i, end, page);
        if (bytes > 0) return from + i + bytes;
    }
    return -1;
}

}  // namespace

std::uint32_t Crc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    const auto& table = CrcTable();
    for (std::size_t i = 0; i < count; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ bytes[i]) & 0xFF];
    return crc;
}

std::int64_t FindEnd(InputStream& stream) {
    if (!stream.Seek(0, InputStream::kSeekFromEnd)) return -1;
    const std::int64_t end = stream.GetPosition();
    if (end < kHeaderBytes) return -1;
    std::vector<std::uint8_t> page;
    page.reserve(static_cast<std::size_t>(kMaxPageBytes));
    const std::int64_t tailEnd = FindLastPageInTail(stream, end, page);
    if (tailEnd > 0 || IsLibraryReadStopped(stream)) return tailEnd;

    // The pages from the first on, by their headers; a stretch of other bytes is passed when a
    // good page follows it soon enough.
    std::int64_t last = -1;
    std::int64_t at = FindGoodPage(stream, 0, std::min(end, kResyncBytes), end, page);
    while (at >= 0 && !IsLibraryReadStopped(stream)) {
        const std::int64_t bytes = PageBytesAt(stream, at, end);
        if (bytes > 0) {
            last = at + bytes;
            at = last;
            continue;
        }
        at = FindGoodPage(stream, at + 1, std::min(end, at + 1 + kResyncBytes), end, page);
    }
    return IsLibraryReadStopped(stream) ? -1 : last;
}

}  // namespace oggpages
