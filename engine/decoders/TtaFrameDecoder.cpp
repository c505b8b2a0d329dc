#include "engine/decoders/TtaFrameDecoder.h"

#include <zlib.h>

#include <cstring>

namespace tta {
namespace {

std::uint32_t U32At(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}
std::uint16_t U16At(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Bits least significant first, never past the end of the frame's coded bytes: a 64-bit cache
// refilled a byte at a time.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The count of 1 bits before the next 0 bit (which is consumed).
    bool Unary(std::uint32_t& count) {
        count = 0;
        for (;;) {
            if (bits_ == 0 && !Fill()) return false;
            const std::uint64_t ones = ~cache_ & ((bits_ >= 64) ? ~0ull : ((1ull << bits_) - 1));
            if (ones != 0) {
                const unsigned run = static_cast<unsigned>(__builtin_ctzll(ones));
                count += run;
                Drop(run + 1);
                return true;
            }
            count += bits_;
            Drop(bits_);
        }
    }
    bool Bits(unsigned k, std::uint32_t& value) {
        if (k == 0) {
            value = 0;
            return true;
        }
        while (bits_ < k) {
            if (!Fill()) return false;
        }
        value = static_cast<std::uint32_t>(cache_ & ((1ull << k) - 1));
        Drop(k);
        return true;
    }

private:
    // Adds bytes to the cache; false when none is left.
    bool Fill() {
        if (byte_ >= size_) return false;
        while (bits_ <= 56 && byte_ < size_) {
            cache_ |= static_cast<std::uint64_t>(data_[byte_++]) << bits_;
            bits_ += 8;
        }
        return true;
    }
    void Drop(unsigned n) {
        cache_ = n >= 64 ? 0 : cache_ >> n;
        bits_ -= n;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t byte_ = 0;
    std::uint64_t cache_ = 0;
    unsigned bits_ = 0;
};

struct Rice {
    std::uint32_t k0 = 10, k1 = 10, sum0 = 16384, sum1 = 16384;
};

// The adaptive 8-tap filter of the TTA1 reference decoder. Arithmetic wraps at 32 bits as in
// the reference, done on unsigned values.
struct Filter {
    std::int32_t shift = 0, round = 0, error = 0;
    std::int32_t qm[8] = {}, dx[8] = {}, dl[8] = {};

    void Process(std::int32_t& value) {
        auto add = [](std::int32_t a, std::int32_t b) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
        };
        auto sub = [](std::int32_t a, std::int32_t b) {
            return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
        };
        if (error < 0) {
            for (int i = 0; i < 8; ++i) qm[i] = sub(qm[i], dx[i]);
        } else if (error > 0) {
            for (int i = 0; i < 8; ++i) qm[i] = add(qm[i], dx[i]);
        }
        std::uint32_t sum = static_cast<std::uint32_t>(round);
        for (int i = 0; i < 8; ++i) sum += static_cast<std::uint32_t>(dl[i]) * static_cast<std::uint32_t>(qm[i]);

        // The step values move along with the history.
        dx[0] = dx[1];
        dx[1] = dx[2];
        dx[2] = dx[3];
        dx[3] = dx[4];
        dl[0] = dl[1];
        dl[1] = dl[2];
        dl[2] = dl[3];
        dl[3] = dl[4];
        dx[4] = (dl[4] >> 30) | 1;
        dx[5] = ((dl[5] >> 30) | 2) & ~1;
        dx[6] = ((dl[6] >> 30) | 2) & ~1;
        dx[7] = ((dl[7] >> 30) | 4) & ~3;

        error = value;
        value = add(value, static_cast<std::int32_t>(sum) >> shift);

        dl[4] = sub(0, dl[5]);
        dl[5] = sub(0, dl[6]);
        dl[6] = sub(value, dl[7]);
        dl[7] = value;
        dl[5] = add(dl[5], dl[6]);
        dl[4] = add(dl[4], dl[5]);
    }
};

constexpr std::uint32_t kMaxRiceK = 24;  // larger parameters only come from damaged data

bool AdaptDown(std::uint32_t& k, std::uint32_t& sum, std::uint32_t value) {
    sum += value - (sum >> 4);
    if (k > 0 && sum < (1u << (k + 4))) {
        --k;
    } else if (sum > (1u << (k + 5))) {
        if (++k > kMaxRiceK) return false;
    }
    return true;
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
                 std::int32_t* out) {
    if (size < 4) return false;
    const std::size_t coded = size - 4;
    if (Crc32(data, coded) != U32At(data + coded)) return false;

    const unsigned channels = header.channels;
    const std::uint32_t depth = header.ByteDepth();
    static constexpr std::int32_t kShifts[3] = {10, 9, 10};
    Rice rice[8];
    Filter filter[8];
    std::int32_t previous[8] = {};
    for (unsigned c = 0; c < channels; ++c) {
        filter[c].shift = kShifts[depth - 1];
        filter[c].round = 1 << (filter[c].shift - 1);
    }

    BitReader bits(data, coded);
    std::int32_t* p = out;
    for (std::uint32_t i = 0; i < samples; ++i) {
        for (unsigned c = 0; c < channels; ++c, ++p) {
            Rice& r = rice[c];
            // Rice code: a unary prefix picks the level and the parameter, k bits follow.
            std::uint32_t unary = 0;
            if (!bits.Unary(unary)) return false;
            std::uint32_t k = r.k0;
            const bool level1 = unary > 0;
            if (level1) {
                --unary;
                k = r.k1;
            }
            std::uint32_t value = unary;
            if (k > 0) {
                std::uint32_t low = 0;
                if (!bits.Bits(k, low)) return false;
                value = (unary << k) + low;
            }
            if (level1) {
                if (!AdaptDown(r.k1, r.sum1, value)) return false;
                value += 1u << r.k0;
            }
            if (!AdaptDown(r.k0, r.sum0, value)) return false;
            std::int32_t v = (value & 1) ? static_cast<std::int32_t>((value >> 1) + 1)
                                         : -static_cast<std::int32_t>(value >> 1);

            filter[c].Process(v);

            // Fixed first-order prediction.
            const std::int64_t prev = previous[c];
            const std::int64_t predicted = depth == 1 ? (prev * 15) >> 4 : (prev * 31) >> 5;
            v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v) + static_cast<std::uint32_t>(predicted));
            previous[c] = v;
            *p = v;
        }
        if (channels > 1) {
            // Inter-channel decorrelation: the last channel carries half the one before it; each
            // earlier channel is the difference to the one after it.
            std::int32_t* f = p - channels;
            auto wrap = [](std::uint32_t v) { return static_cast<std::int32_t>(v); };
            f[channels - 1] = wrap(static_cast<std::uint32_t>(f[channels - 1]) + static_cast<std::uint32_t>(f[channels - 2] / 2));
            for (int c = static_cast<int>(channels) - 2; c >= 0; --c) {
                f[c] = wrap(static_cast<std::uint32_t>(f[c + 1]) - static_cast<std::uint32_t>(f[c]));
            }
        }
    }
    return true;
}

}  // namespace tta
