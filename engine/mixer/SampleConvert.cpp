#include "engine/mixer/SampleConvert.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The clip of FloatToPcm: NaN counts as 0, then [-1, 1].
inline float Clip(float x) {
    if (x != x) x = 0.0f;
    if (x > 1.0f) x = 1.0f;
    if (x < -1.0f) x = -1.0f;
    return x;
}

// 16-bit output, the output thread's conversion of every block, with the block's gain on the way
// when Scaled (each value times the gain first, the single-precision multiply of a separate pass).
// Eight samples at a time where the processor has SSE2: NaN lanes are masked to 0, min and max
// clip like the comparisons, the products are the same single-precision multiplies (no fused
// operations in this tree) and cvttps truncates toward zero like the cast, so every lane equals
// the scalar loop exactly; the values lie within +-32767, so the saturating pack changes none.
template <bool Scaled>
void FloatTo16(std::uint32_t count, const float* in, float gain, std::uint8_t* out) {
    std::uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 scale = _mm_set1_ps(32767.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 minusOne = _mm_set1_ps(-1.0f);
    const __m128 gains = _mm_set1_ps(gain);
    auto lanes = [&](const float* p) {
        __m128 x = _mm_loadu_ps(p);
        if constexpr (Scaled) x = _mm_mul_ps(x, gains);
        x = _mm_and_ps(x, _mm_cmpord_ps(x, x));
        x = _mm_max_ps(_mm_min_ps(x, one), minusOne);
        return _mm_cvttps_epi32(_mm_mul_ps(scale, x));
    };
    for (; i + 8 <= count; i += 8) {
        const __m128i packed = _mm_packs_epi32(lanes(in + i), lanes(in + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 2 * static_cast<std::size_t>(i)), packed);
    }
#endif
    for (; i < count; ++i) {
        const auto v = static_cast<std::int16_t>(32767.0f * Clip(Scaled ? in[i] * gain : in[i]));
        const auto u = static_cast<std::uint16_t>(v);
        out[2 * i] = static_cast<std::uint8_t>(u);
        out[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
}

// 16-bit input to float, the mixer's conversion of most sources. Eight samples at a time where
// the processor has SSE2: each lane is divided once, by the divisor its sign picks (divps rounds
// like the scalar division), so every lane equals IntegerToFloat.
void From16ToFloat(std::uint32_t samples, const std::uint8_t* in, std::uint8_t* out) {
    std::uint32_t i = 0;
#if defined(__SSE2__)
    const __m128 negative = _mm_set1_ps(32768.0f);
    const __m128 positive = _mm_set1_ps(32767.0f);
    const __m128 zero = _mm_setzero_ps();
    auto lanes = [&](__m128i words) {
        const __m128 v = _mm_cvtepi32_ps(words);
        const __m128 below = _mm_cmplt_ps(v, zero);
        return _mm_div_ps(v, _mm_or_ps(_mm_and_ps(below, negative), _mm_andnot_ps(below, positive)));
    };
    for (; i + 8 <= samples; i += 8) {
        const __m128i s =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * static_cast<std::size_t>(i)));
        // Each 16-bit sample into the top of a 32-bit lane, then shifted down with its sign.
        const __m128i low = _mm_srai_epi32(_mm_unpacklo_epi16(_mm_setzero_si128(), s), 16);
        const __m128i high = _mm_srai_epi32(_mm_unpackhi_epi16(_mm_setzero_si128(), s), 16);
        _mm_storeu_ps(reinterpret_cast<float*>(out) + i, lanes(low));
        _mm_storeu_ps(reinterpret_cast<float*>(out) + i + 4, lanes(high));
    }
#endif
    for (; i < samples; ++i) {
        const float f = IntegerToFloat(in + static_cast<std::size_t>(i) * 2, 2);
        std::memcpy(out + static_cast<std::size_t>(i) * 4, &f, 4);
    }
}

}  // namespace

bool FloatToPcm(std::int32_t bits, std::uint32_t count, const float* in, std::uint8_t* out) {
    // Times 1 changes no value, NaN included (it stays NaN, which clips to 0).
    return FloatToPcm(bits, count, in, 1.0f, out);
}

bool FloatToPcm(std::int32_t bits, std::uint32_t count, const float* in, float gain, std::uint8_t* out) {
    // One loop per width: the width is chosen once, not per sample.
    switch (bits) {
        case 8:
            for (std::uint32_t i = 0; i < count; ++i) {
                out[i] = static_cast<std::uint8_t>(128 + static_cast<int>(127.0f * Clip(in[i] * gain)));
            }
            return true;
        case 16:
            if (gain == 1.0f) {
                FloatTo16<false>(count, in, gain, out);
            } else {
                FloatTo16<true>(count, in, gain, out);
            }
            return true;
        case 24:
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto u =
                    static_cast<std::uint32_t>(static_cast<std::int32_t>(8388607.0f * Clip(in[i] * gain)));
                out[3 * i] = static_cast<std::uint8_t>(u);
                out[3 * i + 1] = static_cast<std::uint8_t>(u >> 8);
                out[3 * i + 2] = static_cast<std::uint8_t>(u >> 16);
            }
            return true;
        case 32:
            for (std::uint32_t i = 0; i < count; ++i) {
                const auto u = static_cast<std::uint32_t>(
                    static_cast<std::int32_t>(2147483647.0 * static_cast<double>(Clip(in[i] * gain))));
                std::memcpy(out + 4 * static_cast<std::size_t>(i), &u, 4);
            }
            return true;
        default:
            return false;
    }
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
        if (sb == 2) {
            From16ToFloat(samples, in, out);
            return true;
        }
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
