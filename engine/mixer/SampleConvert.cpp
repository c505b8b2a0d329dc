#include "engine/mixer/SampleConvert.h"

#include <cmath>
#include <cstring>

namespace {

// A source sample as a signed value of its own width, from its little-endian bytes.
inline std::int32_t LoadSigned(const std::uint8_t* p, int bytes) {
    switch (bytes) {
        case 2:
            return static_cast<std::int16_t>(static_cast<std::uint16_t>(p[0] | (p[1] << 8)));
        case 3: {
            const std::uint32_t u = static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
                                    (static_cast<std::uint32_t>(p[2]) << 16);
            return static_cast<std::int32_t>(u << 8) >> 8;
        }
        case 4: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            return static_cast<std::int32_t>(u);
        }
        default:
            return 0;
    }
}

// The sample as a left-aligned 32-bit word: its bytes on top, zeros below. 8-bit samples are
// unsigned, so their top byte is s + 128.
inline std::uint32_t LoadTop(const std::uint8_t* p, int bytes) {
    switch (bytes) {
        case 1:
            return static_cast<std::uint32_t>(static_cast<std::uint8_t>(p[0] + 128)) << 24;
        case 2:
            return (static_cast<std::uint32_t>(p[0]) << 16) | (static_cast<std::uint32_t>(p[1]) << 24);
        case 3:
            return (static_cast<std::uint32_t>(p[0]) << 8) | (static_cast<std::uint32_t>(p[1]) << 16) |
                   (static_cast<std::uint32_t>(p[2]) << 24);
        default: {
            std::uint32_t u;
            std::memcpy(&u, p, 4);
            return u;
        }
    }
}

// The top bytes of a left-aligned word, in the destination width (8-bit: top byte + 128).
inline void StoreTop(std::uint8_t* p, int bytes, std::uint32_t word) {
    switch (bytes) {
        case 1:
            p[0] = static_cast<std::uint8_t>((word >> 24) + 128);
            return;
        case 2:
            p[0] = static_cast<std::uint8_t>(word >> 16);
            p[1] = static_cast<std::uint8_t>(word >> 24);
            return;
        case 3:
            p[0] = static_cast<std::uint8_t>(word >> 8);
            p[1] = static_cast<std::uint8_t>(word >> 16);
            p[2] = static_cast<std::uint8_t>(word >> 24);
            return;
        default:
            std::memcpy(p, &word, 4);
            return;
    }
}

inline float IntegerToFloat(const std::uint8_t* p, int bytes) {
    switch (bytes) {
        case 1: {
            const float v = static_cast<float>(static_cast<int>(p[0]) - 128);
            return v < 0 ? v / 128.0f : v / 127.0f;
        }
        case 2: {
            const float v = static_cast<float>(LoadSigned(p, 2));
            return v < 0 ? v / 32768.0f : v / 32767.0f;
        }
        case 3: {
            const float v = static_cast<float>(LoadSigned(p, 3));
            return v < 0 ? v / 8388608.0f : v / 8388607.0f;
        }
        default:
            return static_cast<float>(LoadSigned(p, 4)) / 2147483648.0f;
    }
}

bool IsIntegerWidth(std::int32_t bits) { return bits == 8 || bits == 16 || bits == 24 || bits == 32; }

}  // namespace

bool FloatToPcm(std::int32_t bits, std::uint32_t count, const float* in, std::uint8_t* out) {
    if (!IsIntegerWidth(bits)) return false;
    for (std::uint32_t i = 0; i < count; ++i) {
        float x = in[i];
        if (x != x) x = 0.0f;
        if (x > 1.0f) x = 1.0f;
        if (x < -1.0f) x = -1.0f;
        switch (bits) {
            case 8:
                out[i] = static_cast<std::uint8_t>(128 + static_cast<int>(127.0f * x));
                break;
            case 16: {
                const auto v = static_cast<std::int16_t>(32767.0f * x);
                const auto u = static_cast<std::uint16_t>(v);
                out[2 * i] = static_cast<std::uint8_t>(u);
                out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
                break;
            }
            case 24: {
                const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(8388607.0f * x));
                out[3 * i] = static_cast<std::uint8_t>(u);
                out[3 * i + 1] = static_cast<std::uint8_t>(u >> 8);
                out[3 * i + 2] = static_cast<std::uint8_t>(u >> 16);
                break;
            }
            default: {
                const auto u = static_cast<std::uint32_t>(static_cast<std::int32_t>(2147483647.0 * static_cast<double>(x)));
                std::memcpy(out + 4 * i, &u, 4);
                break;
            }
        }
    }
    return true;
}

bool ConvertSampleBits(std::int32_t dstBits, std::int32_t srcBits, const std::uint8_t* in, std::uint8_t* out,
                       std::uint32_t samples) {
    const bool dstFloat = dstBits == -32;
    if (!(IsIntegerWidth(dstBits) || dstFloat)) return false;
    if (srcBits == -32) {
        if (dstFloat) {
            std::memcpy(out, in, static_cast<std::size_t>(samples) * 4);
            return true;
        }
        // The floats may sit at any byte offset of the ring; copy them out in pieces.
        float block[256];
        for (std::uint32_t done = 0; done < samples;) {
            const std::uint32_t k = samples - done < 256 ? samples - done : 256;
            std::memcpy(block, in + static_cast<std::size_t>(done) * 4, static_cast<std::size_t>(k) * 4);
            FloatToPcm(dstBits, k, block, out + static_cast<std::size_t>(done) * (dstBits / 8));
            done += k;
        }
        return true;
    }
    if (!IsIntegerWidth(srcBits)) return false;  // a 64-bit float source is not converted
    const int sb = srcBits / 8;
    if (dstFloat) {
        for (std::uint32_t i = 0; i < samples; ++i) {
            const float f = IntegerToFloat(in + static_cast<std::size_t>(i) * sb, sb);
            std::memcpy(out + static_cast<std::size_t>(i) * 4, &f, 4);
        }
        return true;
    }
    const int db = dstBits / 8;
    if (db == sb) {
        std::memcpy(out, in, static_cast<std::size_t>(samples) * sb);
        return true;
    }
    for (std::uint32_t i = 0; i < samples; ++i) {
        StoreTop(out + static_cast<std::size_t>(i) * db, db, LoadTop(in + static_cast<std::size_t>(i) * sb, sb));
    }
    return true;
}

std::uint32_t ConvertChannelsToStereo(const PcmFormat& destination, const PcmFormat& source, const std::uint8_t* in,
                                      std::uint8_t* out, std::uint32_t n) {
    if (destination.channels != 2 || destination.bits != -32 || source.bits != -32) return 0;
    if (source.channels == 1) {
        const std::uint32_t count = n / 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::memcpy(out + static_cast<std::size_t>(i) * 8, in + static_cast<std::size_t>(i) * 4, 4);
            std::memcpy(out + static_cast<std::size_t>(i) * 8 + 4, in + static_cast<std::size_t>(i) * 4, 4);
        }
        return count * 8;
    }
    if (source.channels == 6) {
        const std::uint32_t frames = n / 24;
        for (std::uint32_t i = 0; i < frames; ++i) {
            float f[6];
            std::memcpy(f, in + static_cast<std::size_t>(i) * 24, 24);
            const float lr[2] = {f[0] + f[2] + 0.5f * f[4], f[1] + f[2] + 0.5f * f[5]};
            std::memcpy(out + static_cast<std::size_t>(i) * 8, lr, 8);
        }
        return frames * 8;
    }
    return 0;
}
