// Alpha masks, the in-place 3 x 3 blur and the two glow filters.

#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/SurfaceFixtures.h"

using Values = std::vector<std::uint32_t>;

namespace {

AlphaMask MaskWithCentre(std::int32_t w, std::int32_t h, std::int32_t cx, std::int32_t cy) {
    AlphaMask m;
    EXPECT_TRUE(m.Resize(w, h));
    m.Clear();
    m.Row(cy)[cx] = 255;
    return m;
}

}  // namespace

TEST(AlphaMask, ResizePadsRowsAndRefusesBadSizes) {
    AlphaMask m;
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.Get(0, 0), 0);
    ASSERT_TRUE(m.Resize(5, 3));
    EXPECT_EQ(m.Stride(), 8);
    EXPECT_EQ(m.Row(1) - m.Row(0), 8);
    m.Clear();
    m.Row(2)[4] = 77;
    EXPECT_EQ(m.Get(4, 2), 77);
    EXPECT_EQ(m.Get(5, 2), 0);  // outside
    ASSERT_TRUE(m.SetClipRect(0, 0, 2, 2));
    EXPECT_EQ(m.Get(4, 2), 0);    // outside the clip
    ASSERT_TRUE(m.Resize(5, 3));  // same size keeps the bytes and resets the clip
    EXPECT_EQ(m.Get(4, 2), 77);
    EXPECT_FALSE(m.SetClipRect(5, 0, 1, 1));
    EXPECT_FALSE(m.Resize(0, 3));
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_FALSE(m.Resize(40000, 1));
    EXPECT_FALSE(m.Resize(8192, 8192));
    EXPECT_TRUE(m.Resize(1, 1));
}

TEST(AlphaMask, Blur3x3ReadsNeighboursAsAlreadyBlurred) {
    // Worked out pixel by pixel: (0,0) = 255/4 = 63; (1,0) = (63 + 255)/6 = 53; (2,0) = (53 + 255)/4 = 77;
    // (0,1) = (63 + 53 + 255)/6 = 61; the centre (63 + 53 + 77 + 61 + 255)/9 = 56; ...
    AlphaMask m = MaskWithCentre(3, 3, 1, 1);
    m.Blur3x3();
    EXPECT_EQ(BytesOf(m), (Values{63, 53, 77, /**/ 61, 56, 31, /**/ 29, 29, 29}));

    AlphaMask five = MaskWithCentre(5, 5, 2, 2);
    five.Blur3x3();
    // clang-format off
    EXPECT_EQ(BytesOf(five), (Values{0,  0,  0,  0, 0,
                                     0, 28, 31, 31, 5,
                                     4, 35, 42, 12, 8,
                                     6,  9, 10,  8, 4,
                                     3,  4,  5,  4, 4}));
    // clang-format on

    // Only the clip area is blurred, with neighbours inside it.
    AlphaMask clipped = MaskWithCentre(4, 3, 1, 1);
    ASSERT_TRUE(clipped.SetClipRect(1, 0, 3, 3));
    clipped.Blur3x3();
    ASSERT_TRUE(clipped.SetClipRect(0, 0, 4, 3));
    EXPECT_EQ(BytesOf(clipped), (Values{0, 63, 53, 13, /**/ 0, 61, 21, 14, /**/ 0, 20, 19, 13}));

    // Smaller than 3 x 3: nothing.
    AlphaMask small = MaskWithCentre(2, 5, 1, 2);
    small.Blur3x3();
    EXPECT_EQ(small.Get(1, 2), 255);
}

TEST(Glow, GlowMaskGrowsAndBlursFourRounds) {
    Surface light = FlatSurface(5, 5, 0xFF000000u);
    light.Row(2)[2] = 0xFF0000FFu;  // only the blue byte counts
    light.Row(0)[0] = 0xFFFFFF00u;  // bright, but no blue
    AlphaMask mask;
    BuildGlowMask(light, mask);
    // clang-format off
    EXPECT_EQ(BytesOf(mask), (Values{51, 62, 70, 62, 56,
                                     63, 90, 93, 83, 55,
                                     60, 84, 85, 56, 49,
                                     46, 49, 48, 42, 38,
                                     38, 40, 39, 36, 35}));
    // clang-format on
    Surface empty;
    BuildGlowMask(empty, mask);  // nothing to do
    EXPECT_EQ(mask.Width(), 5);
}

TEST(Glow, MakeGlowFromGivesARoundHaloTwoPixelsWide) {
    // A 1 x 1 opaque source: centre 255, direct neighbours 255/4 = 63, diagonal
    // 255 (2 - sqrt 2)^2 / 4 = 21, two pixels out 0.
    Surface dot = FlatSurface(1, 1, 0xFFFFFFFFu, true);
    Surface glow;
    glow.MakeGlowFrom(dot);
    ASSERT_EQ(glow.Width(), 5);
    ASSERT_EQ(glow.Height(), 5);
    EXPECT_TRUE(glow.HasAlpha());
    // clang-format off
    EXPECT_EQ(AlphasOf(glow), (Values{0,  0,   0,  0, 0,
                                      0, 21,  63, 21, 0,
                                      0, 63, 255, 63, 0,
                                      0, 21,  63, 21, 0,
                                      0,  0,   0,  0, 0}));
    // clang-format on
    for (const std::uint32_t p : PixelsOf(glow)) EXPECT_EQ(p & 0xFFFFFF, 0u);  // black

    // The source is its clip area; a weaker pixel keeps the larger of its own value and its
    // neighbours' share.
    Surface pair = MakeSurface(3, 1, true, {0xFF000000u, 0xFFFFFFFFu, 0x80FFFFFFu});
    ASSERT_TRUE(pair.SetClipRect(1, 0, 2, 1));
    glow.MakeGlowFrom(pair);
    ASSERT_EQ(glow.Width(), 6);
    // clang-format off
    EXPECT_EQ(AlphasOf(glow), (Values{0,  0,   0,   0,  0, 0,
                                      0, 21,  63,  32, 10, 0,
                                      0, 63, 255, 128, 32, 0,
                                      0, 21,  63,  32, 10, 0,
                                      0,  0,   0,   0,  0, 0}));
    // clang-format on

    Surface empty;
    glow.MakeGlowFrom(empty);
    EXPECT_TRUE(glow.IsEmpty());
    Surface self = FlatSurface(1, 1, 0xFFFFFFFFu, true);
    self.MakeGlowFrom(self);
    EXPECT_EQ(self.GetAlpha(2, 2), 255);
}
