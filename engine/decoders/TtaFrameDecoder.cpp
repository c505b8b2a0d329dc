#include "engine/decoders/TtaFrameDecoder.h"

#include <zlib.h>

#include <bit>
#include <cstring>

#include "engine/decoders/TtaBitReader.h"
#include "engine/decoders/TtaFilter.h"

namespace tta {
namespace {

std::uint32_t U32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// The adaptive Rice code of one channel: a unary prefix picks the level and with it the
// parameter, k binary bits follow, and both parameters follow the running sums of the values.
struct Rice {
    static constexpr std::uint32_t kMaxK = 24;  // larger parameters only come from damaged data

    std::uint32_t k0 = 10, k1 = 10, sum0 = 16384, sum1 = 16384;

    // The next residual; `bad` is set when a parameter grows past kMaxK. The level is data, so
    // it selects by mask (all ones at level 1) rather than by branch.
    [[gnu::always_inline]] std::int32_t Decode(BitReader& bits, bool& bad) {
        const std::uint64_t word = bits.Peek();
        const unsigned ones = static_cast<unsigned>(std::countr_one(word));
        std::uint32_t unary;
        std::uint32_t level;
        std::uint32_t k;
        std::uint32_t low;
        if (ones < 32) [[likely]] {
            // The prefix, its end and the k <= kMaxK bits all lie in the word.
            level = 0u - static_cast<std::uint32_t>(ones != 0);
            unary = ones + level;
            k = k0 ^ ((k0 ^ k1) & level);
            low = static_cast<std::uint32_t>(word >> (ones + 1)) & ((1u << k) - 1);
            bits.Skip(ones + 1 + k);
        } else {
            // A prefix this long only comes from damaged data; its count wraps at 32 bits.
            unary = static_cast<std::uint32_t>(bits.LongUnary());
            level = 0u - static_cast<std::uint32_t>(unary != 0);
            unary += level;
            k = k0 ^ ((k0 ^ k1) & level);
            low = static_cast<std::uint32_t>(bits.Peek()) & ((1u << k) - 1);
            bits.Skip(k);
        }
        std::uint32_t value = (unary << k) + low;

        // At level 1 the value moves the level-1 parameter, then carries the level-0 offset.
        std::uint32_t nextK1 = k1;
        const std::uint32_t nextSum1 = Adapt(nextK1, sum1, value);
        k1 ^= (nextK1 ^ k1) & level;
        sum1 ^= (nextSum1 ^ sum1) & level;
        value += (1u << k0) & level;
        sum0 = Adapt(k0, sum0, value);
        bad |= (k0 > kMaxK) | (k1 > kMaxK);
        // Odd values are the positive residuals, even ones the others.
        const std::uint32_t magnitude = (value >> 1) + (value & 1);
        const std::uint32_t negative = (value & 1) - 1;
        return static_cast<std::int32_t>((magnitude ^ negative) - negative);
    }

    // The new sum; k one down when the sum fell below 2^(k+4), one up when it rose past 2^(k+5)
    // (never both). k is at most kMaxK + 1 here.
    static std::uint32_t Adapt(std::uint32_t& k, std::uint32_t sum, std::uint32_t value) {
        sum += value - (sum >> 4);
        k = k - (sum < kDownBelow[k]) + (sum > kUpAbove[k]);
        return sum;
    }

    static constexpr std::uint32_t kDownBelow[kMaxK + 2] = {
        0,        1u << 5,  1u << 6,  1u << 7,  1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12,
        1u << 13, 1u << 14, 1u << 15, 1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, 1u << 21,
        1u << 22, 1u << 23, 1u << 24, 1u << 25, 1u << 26, 1u << 27, 1u << 28, 1u << 29};
    static constexpr std::uint32_t kUpAbove[kMaxK + 2] = {
        1u << 5,  1u << 6,  1u << 7,  1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13,
        1u << 14, 1u << 15, 1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, 1u << 21, 1u << 22,
        1u << 23, 1u << 24, 1u << 25, 1u << 26, 1u << 27, 1u << 28, 1u << 29, 1u << 30};
};

// One channel of a frame: Rice code, adaptive filter, then the fixed first-order prediction
// (15/16 of the previous value at 8 bits, 31/32 above).
template <std::uint32_t kDepth>
struct Channel {
    static constexpr int kPredictionShift = kDepth == 1 ? 4 : 5;

    Rice rice;
    Filter filter{kDepth == 2 ? 9 : 10};
    std::int32_t previous = 0;

    [[gnu::always_inline]] std::int32_t Decode(BitReader& bits, bool& bad) {
        const std::int32_t filtered = filter.Process(rice.Decode(bits, bad));
        const std::int64_t prev = previous;
        const std::int64_t predicted = ((prev << kPredictionShift) - prev) >> kPredictionShift;
        previous = static_cast<std::int32_t>(static_cast<std::uint32_t>(filtered) +
                                             static_cast<std::uint32_t>(predicted));
        return previous;
    }
};

// Inter-channel decorrelation of one sample instant: the last channel carries half the one
// before it; each earlier channel is the difference to the one after it.
inline void Decorrelate(std::int32_t* p, unsigned channels) {
    auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
    p[channels - 1] =
        wrap(static_cast<std::uint32_t>(p[channels - 1]) + static_cast<std::uint32_t>(p[channels - 2] / 2));
    for (int c = static_cast<int>(channels) - 2; c >= 0; --c) {
        p[c] = wrap(static_cast<std::uint32_t>(p[c + 1]) - static_cast<std::uint32_t>(p[c]));
    }
}

// The samples of one frame at a byte depth. Mono and stereo keep each channel's state in local
// objects of their own, so that it stays in registers; more channels take an array. After each
// sample instant one test covers every way the data can fail: every code takes at least one
// bit, so a frame whose bits ran out stops within an instant of its end.
template <std::uint32_t kDepth>
[[gnu::always_inline]] inline bool DecodeSamples(BitReader bits, unsigned channels, std::uint32_t samples,
                                                 std::int32_t* out, std::uint64_t* usedBits) {
    bool bad = false;
    if (channels == 1) {
        Channel<kDepth> only;
        for (std::uint32_t i = 0; i < samples; ++i) {
            out[i] = only.Decode(bits, bad);
            if (bad || bits.Overrun()) [[unlikely]]
                return false;
        }
    } else if (channels == 2) {
        Channel<kDepth> first, second;
        for (std::uint32_t i = 0; i < samples; ++i, out += 2) {
            const std::int32_t a = first.Decode(bits, bad);
            const std::int32_t b = second.Decode(bits, bad);
            if (bad || bits.Overrun()) [[unlikely]]
                return false;
            const std::int32_t right =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(b) + static_cast<std::uint32_t>(a / 2));
            out[1] = right;
            out[0] =
                static_cast<std::int32_t>(static_cast<std::uint32_t>(right) - static_cast<std::uint32_t>(a));
        }
    } else {
        Channel<kDepth> state[8];
        for (std::uint32_t i = 0; i < samples; ++i, out += channels) {
            for (unsigned c = 0; c < channels; ++c) out[c] = state[c].Decode(bits, bad);
            if (bad || bits.Overrun()) [[unlikely]]
                return false;
            Decorrelate(out, channels);
        }
    }
    if (usedBits) *usedBits = bits.Position();
    return true;
}

[[gnu::always_inline]] inline bool DecodeAtDepth(const BitReader& bits, std::uint32_t depth,
                                                 unsigned channels, std::uint32_t samples,
                                                 std::int32_t* out, std::uint64_t* usedBits) {
    switch (depth) {
        case 1:
            return DecodeSamples<1>(bits, channels, samples, out, usedBits);
        case 2:
            return DecodeSamples<2>(bits, channels, samples, out, usedBits);
        case 3:
            return DecodeSamples<3>(bits, channels, samples, out, usedBits);
        default:
            return false;
    }
}

bool DecodeBaseline(const BitReader& bits, std::uint32_t depth, unsigned channels, std::uint32_t samples,
                    std::int32_t* out, std::uint64_t* usedBits) {
    return DecodeAtDepth(bits, depth, channels, samples, out, usedBits);
}

#if defined(__x86_64__) || defined(__i386__)
#define KELVARO_TTA_WIDE 1
// The same code for processors with AVX2 and BMI2 (from 2013 on): the filter's sum multiplies
// four 32-bit lanes in one instruction (the baseline takes six), and the bit reader shifts and
// masks by a count without moving it to a register of its own first.
[[gnu::target("avx2,bmi,bmi2")]] bool DecodeWide(const BitReader& bits, std::uint32_t depth,
                                                 unsigned channels, std::uint32_t samples,
                                                 std::int32_t* out, std::uint64_t* usedBits) {
    return DecodeAtDepth(bits, depth, channels, samples, out, usedBits);
}
#endif

// The samples of the bits by the kernel asked for; `usedBits`, when given, receives the bits
// they took.
bool DecodeBits(const tta::Header& header, const BitReader& bits, std::uint32_t samples, std::int32_t* out,
                tta::Kernel kernel, std::uint64_t* usedBits) {
#ifdef KELVARO_TTA_WIDE
    if (kernel == tta::Kernel::kBest && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
        __builtin_cpu_supports("bmi2")) {
        return DecodeWide(bits, header.ByteDepth(), header.channels, samples, out, usedBits);
    }
#endif
    return DecodeBaseline(bits, header.ByteDepth(), header.channels, samples, out, usedBits);
}

}  // namespace

std::uint64_t Header::FrameCount() const {
    const std::uint64_t length = FrameLength();
    if (length == 0) return 0;
    return dataLength / length + (dataLength % length != 0 ? 1 : 0);
}

std::uint32_t Header::SamplesInFrame(std::uint64_t index) const {
    const std::uint64_t length = FrameLength();
    const std::uint64_t count = FrameCount();
    if (index >= count) return 0;
    if (index + 1 < count) return static_cast<std::uint32_t>(length);
    const std::uint64_t rest = dataLength % length;
    return static_cast<std::uint32_t>(rest != 0 ? rest : length);
}

std::uint32_t Crc32(const std::uint8_t* data, std::size_t length) {
    uLong crc = crc32(0L, Z_NULL, 0);
    while (length > 0) {
        const uInt piece = length > (1u << 30) ? (1u << 30) : static_cast<uInt>(length);
        crc = crc32(crc, data, piece);
        data += piece;
        length -= piece;
    }
    return static_cast<std::uint32_t>(crc);
}

HeaderResult ParseHeader(const std::uint8_t (&b)[kHeaderBytes], Header& h) {
    if (std::memcmp(b, "TTA1", 4) != 0) return HeaderResult::kNotTta;
    if (Crc32(b, 18) != U32At(b + 18)) return HeaderResult::kBadCrc;
    h.format = U16At(b + 4);
    h.channels = U16At(b + 6);
    h.bits = U16At(b + 8);
    h.rate = U32At(b + 10);
    h.dataLength = U32At(b + 14);
    if (h.format != 1 || h.channels == 0 || h.channels > 8 || h.bits < 8 || h.bits > 24 || h.rate == 0 ||
        h.rate > 1000000) {
        return HeaderResult::kUnsupported;
    }
    return HeaderResult::kOk;
}

bool DecodeFrame(const Header& header, const std::uint8_t* data, std::size_t size, std::uint32_t samples,
                 std::int32_t* out, Kernel kernel) {
    if (size < 4) return false;
    const std::size_t coded = size - 4;
    if (Crc32(data, coded) != U32At(data + coded)) return false;

    return DecodeBits(header, BitReader(data, coded), samples, out, kernel, nullptr);
}

std::size_t DecodeFrameOfOwnLength(const Header& header, const std::uint8_t* data, std::size_t available,
                                   std::uint32_t samples, std::int32_t* out, Kernel kernel) {
    std::uint64_t usedBits = 0;
    if (!DecodeBits(header, BitReader(data, available), samples, out, kernel, &usedBits)) return 0;
    // The coder fills the last byte up with zero bits; its CRC32 follows.
    const std::uint64_t coded = (usedBits + 7) / 8;
    if (coded + 4 > available || Crc32(data, static_cast<std::size_t>(coded)) != U32At(data + coded)) return 0;
    return static_cast<std::size_t>(coded + 4);
}

}  // namespace tta
