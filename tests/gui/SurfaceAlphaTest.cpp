// The alpha-only operations: setting, adding, gradients, the union, premultiplying, masks.

#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/SurfaceFixtures.h"

using Values = std::vector<std::uint32_t>;

TEST(SurfaceAlpha, SetAddAndSubtractTouchOnlyAlphaAndSaturate) {
    Surface s = FlatSurface(4, 2, 0xC8102030u);
    s.AddAlphaRect(0, 0, 2, 2, 100);  // 200 + 100 saturates at 255
    s.SetAlphaHLine(3, 2, 1, 7);      // reversed ends
    s.AddPixelAlpha(3, 0, 50);
    s.SetPixelAlpha(9, 9, 0);  // outside: nothing
    EXPECT_EQ(AlphasOf(s), (Values{255, 255, 200, 250, /**/ 255, 255, 7, 7}));
    s.SubtractAlpha(3, 5, 210);  // (0, 0, 3, 5) within the clip, saturating at 0
    EXPECT_EQ(AlphasOf(s), (Values{45, 45, 0, 250, /**/ 45, 45, 0, 7}));
    for (const std::uint32_t p : PixelsOf(s)) EXPECT_EQ(p & 0xFFFFFF, 0x102030u);

    Surface v = FlatSurface(2, 3, 0);
    ASSERT_TRUE(v.SetClipRect(0, 1, 2, 2));
    v.SetAlphaVLine(1, 5, -5, 9);  // cut to rows 1..2
    v.AddAlphaVLine(0, 0, 1, 3);   // row 0 is outside the clip
    v.SetAlphaRect(0, 2, 1, 1, 1);
    EXPECT_EQ(AlphasOf(v), (Values{0, 0, /**/ 3, 9, /**/ 1, 9}));
}

TEST(SurfaceAlpha, AlphaGradientsStepLikeColourGradients) {
    Surface s = FlatSurface(4, 2, 0x10FFFFFFu);
    s.AlphaGradient(0, 0, 4, 1, 0, 255, false);  // 255 * 2^20 / 3 per column: 0, 85, 170, 255
    s.AddAlphaGradient(0, 1, 4, 1, 255, 0, false);
    EXPECT_EQ(AlphasOf(s), (Values{0, 85, 170, 255, /**/ 255, 186, 101, 16}));
    Surface v = FlatSurface(1, 3, 0);
    v.AlphaGradient(0, 0, 1, 3, 0, 255, true);
    EXPECT_EQ(AlphasOf(v), (Values{0, 127, 255}));
}

TEST(SurfaceAlpha, UnionPlacesTheSourceLikeABlit) {
    // Opaque source on transparent: 254. Half on half: 192.
    Surface d = MakeSurface(3, 1, true, {0x00112233u, 0x80112233u, 0x00112233u});
    const Surface src = MakeSurface(2, 1, true, {0xFF000000u, 0x80FFFFFFu});
    d.UnionAlpha(src, 0, 0, 255);
    EXPECT_EQ(PixelsOf(d), (Values{0xFE112233u, 0xC0112233u, 0x00112233u}));
    d.UnionAlpha(src, 2, 0, 255);  // cut at the right edge
    EXPECT_EQ(d.GetAlpha(2, 0), 254);
    d.UnionAlpha(src, -2, 0, 255);  // wholly left: nothing
    EXPECT_EQ(d.GetAlpha(0, 0), 254);

    AlphaMask mask;
    ASSERT_TRUE(mask.Resize(3, 1));
    mask.Row(0)[0] = 9;
    mask.Row(0)[1] = 255;
    mask.Row(0)[2] = 128;
    ASSERT_TRUE(mask.SetClipRect(1, 0, 2, 1));  // the source is the mask's clip area: 255, 128
    Surface m = MakeSurface(3, 1, true, {0, 0, 0x80000000u});
    m.UnionAlphaMask(mask, 1, 0, 255);
    EXPECT_EQ(AlphasOf(m), (Values{0, 254, 192}));
    // Opacity 128: 255 becomes m' = 127, giving 128 over 0; 128 becomes 64, which leaves 254 at 254.
    m.UnionAlphaMask(mask, 0, 0, 128);
    EXPECT_EQ(AlphasOf(m), (Values{128, 254, 192}));
}

TEST(SurfaceAlpha, PremultiplyCoversTheClipArea) {
    Surface s = MakeSurface(2, 1, true, {0x80FF8040u, 0xFFFFFFFFu});
    Surface whole(s);
    whole.Premultiply();
    EXPECT_EQ(PixelsOf(whole), (Values{0x807F4020u, 0xFFFDFDFDu}));
    ASSERT_TRUE(s.SetClipRect(1, 0, 1, 1));
    s.Premultiply();
    EXPECT_EQ(PixelsOf(s), (Values{0x80FF8040u, 0xFFFDFDFDu}));
}

TEST(SurfaceAlpha, MaskTransfersUseTheClipAreas) {
    Surface s = MakeSurface(3, 2, false,
                            {0x01000000u, 0x02000000u, 0x03000000u, 0x04000000u, 0x05000000u, 0x06000000u});
    ASSERT_TRUE(s.SetClipRect(1, 0, 2, 2));
    AlphaMask mask;
    s.CopyAlphaToMask(mask);
    EXPECT_EQ(mask.Width(), 2);
    EXPECT_EQ(mask.Height(), 2);
    EXPECT_EQ(mask.Stride(), 4);
    EXPECT_EQ(BytesOf(mask), (Values{2, 3, 5, 6}));

    // Into a surface: mask clip origin at (0, 0), cut to the surface's clip; pixels left of the
    // clip are skipped, not shifted.
    Surface d = FlatSurface(3, 3, 0x00ABCDEFu);
    ASSERT_TRUE(d.SetClipRect(1, 0, 2, 3));
    d.SetAlphaFromMask(mask);
    EXPECT_TRUE(d.HasAlpha());
    ASSERT_TRUE(d.SetClipRect(0, 0, 3, 3));
    EXPECT_EQ(AlphasOf(d), (Values{0, 3, 0, /**/ 0, 6, 0, /**/ 0, 0, 0}));
    EXPECT_EQ(d.GetPixel(1, 1) & 0xFFFFFF, 0xABCDEFu);

    Surface empty;
    empty.CopyAlphaToMask(mask);  // an empty surface empties the mask
    EXPECT_TRUE(mask.IsEmpty());
    d.SetAlphaFromMask(mask);  // and an empty mask changes nothing
    EXPECT_EQ(d.GetAlpha(1, 1), 6);
}

TEST(SurfaceAlpha, GlowFrameAddsToEachOutlinePixelOnce) {
    struct FrameCase {
        Rect r;
        Values alphas;  // 4 x 3
    };
    const FrameCase cases[] = {
        {{0, 0, 4, 3}, {10, 10, 10, 10, /**/ 10, 0, 0, 10, /**/ 10, 10, 10, 10}},
        {{1, 1, 1, 1}, {0, 0, 0, 0, /**/ 0, 10, 0, 0, /**/ 0, 0, 0, 0}},
        {{0, 1, 4, 1}, {0, 0, 0, 0, /**/ 10, 10, 10, 10, /**/ 0, 0, 0, 0}},
        {{2, 0, 1, 3}, {0, 0, 10, 0, /**/ 0, 0, 10, 0, /**/ 0, 0, 10, 0}},
        {{0, 0, 2, 2}, {10, 10, 0, 0, /**/ 10, 10, 0, 0, /**/ 0, 0, 0, 0}},
        {{-1, -1, 6, 5}, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},  // the outline lies outside
        {{0, 0, 0, 3}, {0, 0, 0, 0, /**/ 0, 0, 0, 0, /**/ 0, 0, 0, 0}},
    };
    for (const FrameCase& c : cases) {
        Surface s = FlatSurface(4, 3, 0, true);
        AddGlowFrame(s, c.r.x, c.r.y, c.r.w, c.r.h, 10);
        EXPECT_EQ(AlphasOf(s), c.alphas) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
    }
}
