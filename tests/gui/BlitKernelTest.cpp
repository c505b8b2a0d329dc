// The per-pixel arithmetic of every kernel, against values worked out by hand.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "gui/surface/BlitKernels.h"
#include "gui/surface/PixelWeights.h"
#include "gui/surface/ScaleKernels.h"

namespace {

struct PixelCase {
    std::uint32_t s;
    std::uint32_t d;
    std::uint32_t expected;
};

template <typename Kernel>
void ExpectKernel(const std::vector<PixelCase>& cases, Kernel kernel) {
    for (const PixelCase& c : cases) {
        std::uint32_t d = c.d;
        kernel(&d, &c.s);
        EXPECT_EQ(d, c.expected) << std::hex << "s=" << c.s << " d=" << c.d;
    }
}

}  // namespace

TEST(PixelWeights, TablesAndTheMixStepRoundTowardMinusInfinity) {
    EXPECT_EQ(kPixelWeights.w[0], 127);
    EXPECT_EQ(kPixelWeights.w[128], 63);
    EXPECT_EQ(kPixelWeights.w[255], 0);
    EXPECT_EQ(kPixelWeights.v[255], 127);
    EXPECT_EQ(kPixelWeights.t[128][128], 95);  // 127 - (16384 >> 9)
    EXPECT_EQ(kPixelWeights.t[255][255], 0);   // 127 - (65025 >> 9)
    EXPECT_EQ(kPixelWeights.t[0][255], 127);
    // Upward: 0 + (255 * 63) >> 7 = 125. Downward: 255 + floor(-16065 / 128) = 255 - 126 = 129.
    EXPECT_EQ(MixPixel(0xFF000000u, 0xFFFFFFFFu, 63), 0xFF7D7D7Du);
    EXPECT_EQ(MixPixel(0x12FFFFFFu, 0xFF000000u, 63), 0x12818181u);  // the alpha is p's
    EXPECT_EQ(MixPixel(0xFF102030u, 0x00000000u, 0), 0xFF102030u);
}

TEST(PixelWeights, DrawingAColourKeepsItsAlpha) {
    // Red at alpha 128 over opaque white: red 255, green and blue (255 * 63) >> 7 = 125, alpha 128.
    EXPECT_EQ(DrawColorOver(0xFFFFFFFFu, 0x80FF0000u), 0x80FF7D7Du);
    EXPECT_EQ(DrawColorOver(0xFF123456u, 0x00FFFFFFu), 0xFF123456u);  // transparent: nothing
    EXPECT_EQ(DrawColorOver(0x00000000u, 0xFF102030u), 0xFF102030u);  // opaque: stored
    // Black at alpha 64 over white: W[64] = 95, (255 * 95) >> 7 = 189.
    EXPECT_EQ(DrawColorOver(0xFFFFFFFFu, 0x40000000u), 0x40BDBDBDu);
}

TEST(BlitKernels, CopyAndBlendBySourceAlpha) {
    ExpectKernel({{0x00123456u, 0xFF000000u, 0x00123456u}},
                 [](std::uint32_t* d, const std::uint32_t* s) { BlitCopy(d, s, 1); });
    ExpectKernel(
        {
            {0x00123456u, 0xFF000000u, 0xFF000000u},  // sa 0: skipped
            {0xFF123456u, 0xFF000000u, 0xFF123456u},  // sa 255: copied
            {0x80FFFFFFu, 0xFF000000u, 0x80818181u},  // W[128] = 63, downward rounding, source alpha
            {0x40000000u, 0xFFFFFFFFu, 0x40BDBDBDu},  // W[64] = 95
        },
        [](std::uint32_t* d, const std::uint32_t* s) { BlitBlend(d, s, 1); });
}

TEST(BlitKernels, ConstantAlphaWithAndWithoutSourceAlpha) {
    // k = 128: W = 63. Blue 255 -> 129 toward 0, red 0 -> 125 toward 255; alpha from the source.
    ExpectKernel({{0xFF0000FFu, 0xFFFF0000u, 0xFF7D0081u}, {0x000000FFu, 0xFFFF0000u, 0x007D0081u}},
                 [](std::uint32_t* d, const std::uint32_t* s) { BlitConstAlpha(d, s, 1, 128); });
    ExpectKernel(
        {
            {0x00FFFFFFu, 0xFF000000u, 0xFF000000u},  // sa 0: skipped
            {0xFF0000FFu, 0xFFFF0000u, 0xFF7D0081u},  // sa 255: W[k]
            {0x80FFFFFFu, 0xFF000000u, 0x80414141u},  // T[128][128] = 95: 255 - 190 = 65
        },
        [](std::uint32_t* d, const std::uint32_t* s) { BlitConstAlphaBlend(d, s, 1, 128); });
}

TEST(BlitKernels, TintMovesTowardTheColour) {
    // Opaque black source, opaque white colour: the source alpha becomes 2 * ((255 * 255) >> 9) = 254.
    struct TintCase {
        std::uint8_t amount;
        std::uint32_t color;
        std::uint32_t s;
        std::uint32_t expected;
    };
    const TintCase cases[] = {
        {255, 0xFFFFFFFFu, 0xFF000000u, 0xFE000000u},  // amount 255 keeps the source colour
        {0, 0xFFFFFFFFu, 0xFF000000u, 0xFEFDFDFDu},    // amount 0: (255 * 127) >> 7 = 253
        {128, 0xFFFFFFFFu, 0xFF000000u, 0xFE7D7D7Du},  // W[128] = 63
        {0, 0x80FFFFFFu, 0xFF000000u, 0x7EFDFDFDu},    // colour alpha 128: 2 * ((128 * 255) >> 9) = 126
    };
    for (const TintCase& c : cases) {
        std::uint32_t d = 0x12345678u;  // written, not blended
        BlitTint(&d, &c.s, 1, c.amount, c.color);
        EXPECT_EQ(d, c.expected) << int{c.amount};
    }

    const TintCase blended[] = {
        {0, 0xFFFFFFFFu, 0x00000000u, 0xFF000000u},  // sa 0: skipped
        // k = 127, t = 253: 0 + (253 * 127) >> 7 = 251; the destination keeps its alpha.
        {0, 0xFFFFFFFFu, 0xFF000000u, 0xFFFBFBFBu},
        // k = (255 * 128) >> 9 = 63: (253 * 63) >> 7 = 124.
        {0, 0xFFFFFFFFu, 0x80000000u, 0xFF7C7C7Cu},
        {255, 0xFFFFFFFFu, 0xFF000000u, 0xFF000000u},  // amount 255: the black source over black
    };
    for (const TintCase& c : blended) {
        std::uint32_t d = 0xFF000000u;
        BlitTintBlend(&d, &c.s, 1, c.amount, c.color);
        EXPECT_EQ(d, c.expected) << std::hex << c.s;
    }
}

TEST(BlitKernels, ShiftAddsTheOffsetToEveryChannelIncludingAlpha) {
    struct ShiftCase {
        std::uint32_t offset;
        std::uint32_t s;
        std::uint32_t expected;
    };
    const ShiftCase cases[] = {
        {0x80808080u, 0x40102030u, 0x40102030u},  // all 128: unchanged
        {0x8080FF80u, 0x40102030u, 0x40109F30u},  // green + 127
        {0x8080FF80u, 0x4010F030u, 0x4010FF30u},  // clamped at 255
        {0x00808080u, 0x40102030u, 0x00102030u},  // alpha - 128, clamped at 0
        {0x80000000u, 0xFF7F8081u, 0xFF000001u},  // colour - 128
    };
    for (const ShiftCase& c : cases) {
        std::uint32_t d = 0;
        BlitShift(&d, &c.s, 1, c.offset);
        EXPECT_EQ(d, c.expected) << std::hex << c.offset << " " << c.s;
    }
    // Blended by the source's own alpha before the shift; the result takes the shifted alpha.
    ExpectKernel(
        {
            {0x00FFFFFFu, 0xFF000000u, 0xFF000000u},
            {0xFF102030u, 0xFF000000u, 0xFF102030u},
            {0x80FFFFFFu, 0xFF000000u, 0x80818181u},
        },
        [](std::uint32_t* d, const std::uint32_t* s) { BlitShiftBlend(d, s, 1, 0x80808080u); });
    ExpectKernel({{0x80FFFFFFu, 0xFF000000u, 0xFF818181u}},
                 [](std::uint32_t* d, const std::uint32_t* s) { BlitShiftBlend(d, s, 1, 0xFF808080u); });
}

TEST(BlitKernels, AlphaUnionAndPremultiply) {
    struct UnionCase {
        std::uint8_t m;
        std::uint8_t opacity;
        std::uint32_t d;
        std::uint32_t expectedAlpha;
    };
    const UnionCase cases[] = {
        {255, 255, 0x00123456u, 254},  // m' = 254; full coverage gives 254
        {128, 255, 0x80123456u, 192},  // m' = 127: 254 - 2 * ((128 * 127) >> 9)
        {0, 255, 0xC8123456u, 200},    // nothing added
        {255, 255, 0xFF123456u, 254},  // even over opaque
        {255, 128, 0x00123456u, 128},  // m' = 127
        {255, 0, 0x00123456u, 0},
    };
    for (const UnionCase& c : cases) {
        std::uint32_t d = c.d;
        UnionAlphaSpan(&d, &c.m, 1, 1, c.opacity);
        EXPECT_EQ(d >> 24, c.expectedAlpha) << int{c.m} << " " << int{c.opacity};
        EXPECT_EQ(d & 0xFFFFFF, c.d & 0xFFFFFF);  // colours untouched
    }

    // Alpha 128 (V = 64): 255, 128, 64 -> 127, 64, 32. Alpha 255 (V = 127): 255 -> 253.
    std::uint32_t row[] = {0x80FF8040u, 0xFFFFFFFFu, 0x00FFFFFFu, 0x01FFFFFFu};
    PremultiplySpan(row, 4);
    EXPECT_EQ(row[0], 0x807F4020u);
    EXPECT_EQ(row[1], 0xFFFDFDFDu);
    EXPECT_EQ(row[2], 0x00000000u);
    EXPECT_EQ(row[3], 0x01000000u);
}

TEST(BlitKernels, SpansGiveEachPixelItsSinglePixelResult) {
    // Long spans go four pixels at a time where the processor allows; single pixels do not.
    // Random pixels with every kind of alpha, an odd length, and the reference formula per pixel.
    std::mt19937 random(7);
    constexpr int n = 1001;
    std::vector<std::uint32_t> source(n), dest(n);
    for (int i = 0; i < n; ++i) {
        source[i] = random();
        dest[i] = random();
        if (i % 5 == 0) source[i] &= 0x00FFFFFFu;
        if (i % 5 == 1) source[i] |= 0xFF000000u;
    }
    using Kernel = void (*)(std::uint32_t*, const std::uint32_t*, std::int32_t);
    const Kernel kernels[] = {
        BlitBlend,
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) { BlitConstAlpha(d, s, k, 77); },
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) { BlitConstAlphaBlend(d, s, k, 200); },
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) { BlitTint(d, s, k, 90, 0xC0FF8000u); },
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) {
            BlitTintBlend(d, s, k, 90, 0xC0FF8000u);
        },
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) {
            BlitShiftBlend(d, s, k, 0x70A05090u);
        },
        [](std::uint32_t* d, const std::uint32_t* s, std::int32_t k) {
            DrawColorSpan(d, k, s[0] | 0x01000000u);
        },
    };
    for (const Kernel kernel : kernels) {
        std::vector<std::uint32_t> whole = dest;
        kernel(whole.data(), source.data(), n);
        for (int i = 0; i < n; ++i) {
            std::uint32_t one = dest[i];
            // The colour span draws one colour; give the single pixel that same colour.
            const std::uint32_t* s = kernel == kernels[6] ? &source[0] : &source[i];
            kernel(&one, s, 1);
            ASSERT_EQ(whole[i], one) << "kernel " << (&kernel - kernels) << " pixel " << i;
        }
    }
    // And against the formula itself.
    std::vector<std::uint32_t> blended = dest;
    BlitBlend(blended.data(), source.data(), n);
    for (int i = 0; i < n; ++i) {
        const std::uint32_t sa = source[i] >> 24;
        std::uint32_t expected = sa == 0 ? dest[i] : source[i] & 0xFF000000u;
        if (sa != 0) {
            for (int shift = 0; shift < 24; shift += 8) {
                const int p = static_cast<int>((source[i] >> shift) & 255);
                const int q = static_cast<int>((dest[i] >> shift) & 255);
                const int w = (255 - static_cast<int>(sa)) >> 1;
                const int mixed = p + static_cast<int>(std::floor((q - p) * w / 128.0));
                expected |= static_cast<std::uint32_t>(mixed) << shift;
            }
        }
        ASSERT_EQ(blended[i], expected) << i;
    }
}

TEST(ScaleKernels, RowPassInterpolatesWithSevenBitWeights) {
    const std::uint32_t row[] = {0xFF000000u, 0xFFFFFFFFu};
    std::uint32_t d[4];
    // Half steps: f alternates 0 and 128; the last column pairs with itself; alpha becomes 0.
    ScaleRow(d, 4, row, 1, 0, 0x8000);
    EXPECT_EQ(d[0], 0x00000000u);
    EXPECT_EQ(d[1], 0x007F7F7Fu);  // (63 * 0 + 64 * 255) >> 7
    EXPECT_EQ(d[2], 0x00FDFDFDu);  // (127 * 255) >> 7: flat white comes out 253
    EXPECT_EQ(d[3], 0x00FDFDFDu);

    const std::uint32_t next[] = {0xFFFFFFFFu, 0xFFFFFFFFu};
    std::uint32_t blended[4];
    std::copy(d, d + 4, blended);
    BlendNextRow(blended, 4, next, 1, 0, 0x8000, 0);  // fy 0: nothing
    EXPECT_EQ(blended[1], d[1]);
    BlendNextRow(blended, 4, next, 1, 0, 0x8000, 128);  // V[128] = 64 toward 253
    EXPECT_EQ(blended[0], 0x007E7E7Eu);                 // 0 + (253 * 64) >> 7
    EXPECT_EQ(blended[1], 0x00BEBEBEu);                 // 127 + (126 * 64) >> 7
    EXPECT_EQ(blended[3], 0x00FDFDFDu);

    // Positions beyond the row read its last pixel instead of running past it.
    ScaleRow(d, 2, row, 1, 5 << 16, 1 << 16);
    EXPECT_EQ(d[0], 0x00FDFDFDu);
    EXPECT_EQ(d[1], 0x00FDFDFDu);
}

TEST(ScaleKernels, AlphaCarryingPassesKeepAnOpaqueAreaOpaque) {
    const std::uint32_t row[] = {0xFF000000u, 0x00FFFFFFu};
    std::uint32_t d[2];
    ScaleRowWithAlpha(d, 2, row, 1, 0, 0x8000);
    EXPECT_EQ(d[0], 0xFF000000u);  // colours as ScaleRow, alpha exact
    EXPECT_EQ(d[1], 0x7F7F7F7Fu);  // alpha (128 * 255 + 128 * 0) >> 8 = 127
    const std::uint32_t next[] = {0xFF000000u, 0xFF000000u};
    BlendNextRowWithAlpha(d, 2, next, 1, 0, 0x8000, 128);
    EXPECT_EQ(d[0] >> 24, 255u);
    EXPECT_EQ(d[1] >> 24, 191u);  // 127 + (128 * 128) >> 8
}
