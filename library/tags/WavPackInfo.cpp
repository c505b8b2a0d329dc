#include "library/tags/WavPackInfo.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "core/io/InputStream.h"

namespace {

constexpr int kHeaderBytes = 32;
constexpr std::int64_t kSearchBytes = 64 << 10;
// Metadata items of a block looked at before the custom rate is given up.
constexpr int kMaxItems = 64;

constexpr std::uint32_t kRates[15] = {6000,  8000,  9600,  11025, 12000, 16000, 22050, 24000,
                                      32000, 44100, 48000, 64000, 88200, 96000, 192000};
constexpr std::uint32_t kRateShift = 23;
constexpr std::uint32_t kRateMask = 0xFu << kRateShift;
constexpr std::uint32_t kDsdFlag = 0x80000000u;
constexpr std::uint8_t kIdSampleRate = 0x27;
constexpr std::uint8_t kIdLarge = 0x80;
constexpr std::uint8_t kIdOddSize = 0x40;
constexpr std::uint8_t kIdUnique = 0x3F;

std::uint32_t LE32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

bool IsBlockHeader(const std::uint8_t* p) {
    if (std::memcmp(p, "wvpk", 4) != 0) return false;
    const unsigned version = static_cast<unsigned>(p[8] | p[9] << 8);
    return version >= 0x402 && version <= 0x410 && LE32(p + 4) >= kHeaderBytes - 8;
}

// Where the first block header starts, or -1.
std::int64_t FindFirstBlock(InputStream& stream, std::uint8_t (&header)[kHeaderBytes]) {
    if (!stream.Seek(0, InputStream::kSeekFromStart)) return -1;
    std::vector<std::uint8_t> head(static_cast<std::size_t>(kSearchBytes));
    const std::int64_t got = stream.ReadFully(head.data(), kSearchBytes);
    for (std::int64_t at = 0; at + kHeaderBytes <= got; ++at) {
        if (head[static_cast<std::size_t>(at)] == 'w' && IsBlockHeader(head.data() + at)) {
            std::memcpy(header, head.data() + at, kHeaderBytes);
            return at;
        }
    }
    return -1;
}

// The sample-rate item among the block's metadata items; 0 when it has none.
std::uint32_t ReadCustomRate(InputStream& stream, std::int64_t block, std::uint32_t blockBytes) {
    std::int64_t pos = block + kHeaderBytes;
    const std::int64_t end = block + blockBytes;
    for (int i = 0; i < kMaxItems && pos + 2 <= end; ++i) {
        std::uint8_t item[4];
        if (!stream.Seek(pos, InputStream::kSeekFromStart) || stream.ReadFully(item, 2) != 2) return 0;
        std::int64_t words = item[1];
        int head = 2;
        if (item[0] & kIdLarge) {
            if (stream.ReadFully(item + 2, 2) != 2) return 0;
            words |= static_cast<std::int64_t>(item[2]) << 8 | static_cast<std::int64_t>(item[3]) << 16;
            head = 4;
        }
        const std::int64_t bytes = words * 2 - ((item[0] & kIdOddSize) ? 1 : 0);
        if ((item[0] & kIdUnique) == kIdSampleRate && bytes >= 3 && pos + head + 3 <= end) {
            std::uint8_t rate[3];
            if (stream.ReadFully(rate, 3) != 3) return 0;
            return static_cast<std::uint32_t>(rate[0] | rate[1] << 8 | rate[2] << 16);
        }
        pos += head + words * 2;
    }
    return 0;
}

}  // namespace

long long ReadWavPackDurationMs(InputStream& stream) {
    std::uint8_t header[kHeaderBytes];
    const std::int64_t block = FindFirstBlock(stream, header);
    if (block < 0) return -1;
    const std::uint32_t low = LE32(header + 12);
    if (low == 0xFFFFFFFFu) return -1;  // written by a stream encoder that did not know the length
    // Counts beyond 32 bits keep their top byte apart; the stored low word is reduced by it so
    // that it is never all ones.
    const std::uint64_t high = header[11];
    const std::uint64_t samples = static_cast<std::uint64_t>(low) + (high << 32) - high;
    const std::uint32_t flags = LE32(header + 24);
    if (flags & kDsdFlag) return -1;  // DSD rates are counted otherwise; the duration refresh finds it
    std::uint64_t rate = 0;
    const std::uint32_t code = (flags & kRateMask) >> kRateShift;
    if (code < 15)
        rate = kRates[code];
    else
        rate = ReadCustomRate(stream, block, LE32(header + 4) + 8);
    if (rate == 0 || samples == 0) return -1;
    const std::uint64_t ms = samples / rate * 1000 + samples % rate * 1000 / rate;
    return ms > 0x7FFFFFFF ? -1 : static_cast<long long>(ms);
}
