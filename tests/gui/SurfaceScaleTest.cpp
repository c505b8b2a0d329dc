// Resize, the 2:1 reduction and fitting into a box, on tiny pictures worked out independently.

#include <gtest/gtest.h>

#include <vector>

#include "tests/gui/SurfaceFixtures.h"

using Values = std::vector<std::uint32_t>;

TEST(SurfaceScale, ResizeInterpolatesWithTheRowKernels) {
    struct ResizeCase {
        std::int32_t w, h;
        Values source;
        std::int32_t newW, newH;
        Values expected;  // blue bytes
    };
    // clang-format off
    const ResizeCase cases[] = {
        // Flat white comes out 253 everywhere: the weights sum to 127/128.
        {4, 4, Values(16, 255), 3, 3, Values(9, 253)},
        // Steps of 2/3 pixel: row 1 blends the row below by fy = 170; row 2 is the last source
        // row, which has none below.
        {2, 2, {0, 200, 100, 50}, 3, 3, {0, 132, 198, /**/ 65, 88, 99, /**/ 99, 66, 49}},
        {2, 2, {0, 200, 100, 50}, 4, 4,
         {0, 100, 198, 198, /**/ 49, 87, 123, 123, /**/ 99, 74, 49, 49, /**/ 99, 74, 49, 49}},
        // Shrinking: steps of 1.5 columns and 2/3 row.
        {3, 2, {10, 250, 90, 170, 30, 0}, 2, 3, {9, 168, /**/ 114, 65, /**/ 168, 14}},
    };
    // clang-format on
    for (const ResizeCase& c : cases) {
        Surface s;
        ASSERT_TRUE(s.Create(c.w, c.h, false));
        for (std::size_t i = 0; i < c.source.size(); ++i) {
            s.Row(static_cast<std::int32_t>(i / c.w))[i % c.w] = Grey(c.source[i]);
        }
        s.SetColor(0xFF123456u);
        s.MakeGdiBacked();
        s.Resize(c.newW, c.newH);
        EXPECT_EQ(s.Width(), c.newW);
        EXPECT_EQ(s.Height(), c.newH);
        EXPECT_EQ(BluesOf(s), c.expected) << c.w << "x" << c.h << " -> " << c.newW << "x" << c.newH;
        EXPECT_EQ(AlphasOf(s), Values(c.expected.size(), 0));  // the row kernel leaves alpha 0
        EXPECT_FALSE(s.HasAlpha());
        EXPECT_EQ(s.Color(), 0xFF123456u);  // the surface's own settings stay
        EXPECT_TRUE(s.IsGdiBacked());
        EXPECT_EQ(s.ClipRect(), (Rect{0, 0, c.newW, c.newH}));
    }
}

TEST(SurfaceScale, ResizeRefusesWhatItCannotDo) {
    struct Refusal {
        const char* why;
        Surface surface;
        std::int32_t w, h;
    };
    Refusal cases[] = {
        {"1 x 5", FlatSurface(1, 5, Grey(9)), 4, 4},
        {"5 x 1", FlatSurface(5, 1, Grey(9)), 4, 4},
        {"has alpha", FlatSurface(4, 4, Grey(9), true), 2, 2},
        {"same size", FlatSurface(4, 4, Grey(9)), 4, 4},
        {"zero width", FlatSurface(4, 4, Grey(9)), 0, 4},
        {"negative height", FlatSurface(4, 4, Grey(9)), 4, -1},
        {"over the limit", FlatSurface(4, 4, Grey(9)), 40000, 4},
    };
    for (Refusal& c : cases) {
        const Values before = PixelsOf(c.surface);
        const std::int32_t w = c.surface.Width();
        c.surface.Resize(c.w, c.h);
        EXPECT_EQ(c.surface.Width(), w) << c.why;
        EXPECT_EQ(PixelsOf(c.surface), before) << c.why;
    }
}

TEST(SurfaceScale, HalveSizeAveragesTwoByTwoBlocks) {
    // 3 x 3 gives 1 x 1 from the top-left block; without alpha the result is opaque.
    Surface s = MakeSurface(3, 3, false,
                            {Grey(10, 0), Grey(20, 0), Grey(99), Grey(30, 0), Grey(41, 0), Grey(99), Grey(99),
                             Grey(99), Grey(99)});
    s.HalveSize();
    ASSERT_EQ(s.Width(), 1);
    ASSERT_EQ(s.Height(), 1);
    EXPECT_EQ(s.GetPixel(0, 0), Grey(25));  // 101 / 4 truncated

    struct AlphaBlock {
        Values block;  // four pixels, top row first
        std::uint32_t expected;
    };
    const AlphaBlock cases[] = {
        // Only pixels with alpha count for the colour; the alpha is their sum / 4.
        {{Grey(100, 255), Grey(50, 0), Grey(30, 128), Grey(0, 0)}, Grey(65, 95)},
        {{Grey(10, 255), Grey(20, 255), Grey(31, 255), Grey(200, 0)}, Grey(20, 191)},  // 61 / 3
        {{Grey(10, 1), Grey(20, 1), Grey(30, 1), Grey(41, 1)}, Grey(25, 1)},
        {{Grey(10, 0), Grey(20, 0), Grey(30, 0), Grey(41, 0)}, 0},
    };
    for (const AlphaBlock& c : cases) {
        Surface a = MakeSurface(2, 2, true, {c.block[0], c.block[1], c.block[2], c.block[3]});
        a.HalveSize();
        EXPECT_TRUE(a.HasAlpha());
        EXPECT_EQ(a.GetPixel(0, 0), c.expected) << std::hex << c.expected;
    }

    // A pixel outside the clip counts as 0.
    Surface clipped = FlatSurface(2, 2, Grey(40));
    ASSERT_TRUE(clipped.SetClipRect(0, 0, 1, 2));
    clipped.HalveSize();
    EXPECT_EQ(clipped.GetPixel(0, 0), Grey(20));

    Surface odd = FlatSurface(5, 4, Grey(8));
    odd.HalveSize();
    EXPECT_EQ(odd.Width(), 2);
    EXPECT_EQ(odd.Height(), 2);

    Surface thin = FlatSurface(1, 6, Grey(8));  // a side of 1 halves to nothing
    thin.HalveSize();
    EXPECT_TRUE(thin.IsEmpty());
}

TEST(SurfaceScale, FitIntoGivesASizeInsideTheBoxAndAtLeastOnePixel) {
    struct FitCase {
        std::int32_t w, h;
        bool alpha;
        std::int32_t maxW, maxH;
        std::int32_t fitW, fitH;
    };
    const FitCase cases[] = {
        {400, 200, false, 256, 256, 256, 128},
        {200, 400, false, 256, 256, 128, 256},
        {100, 100, false, 256, 256, 256, 256},  // smaller pictures are enlarged to the box
        {2000, 1, false, 256, 256, 256, 1},     // the height would be 0
        {1, 2000, false, 256, 256, 1, 256},
        {1, 1, false, 10, 10, 10, 10},  // too small for the resize kernel
        {3, 1, false, 1, 1, 1, 1},
        {64, 64, true, 16, 16, 16, 16},  // with alpha: scaled as well, not only halved
        {2048, 2048, true, 256, 256, 256, 256},
        {300, 7, true, 30, 30, 30, 1},
    };
    for (const FitCase& c : cases) {
        Surface s = FlatSurface(c.w, c.h, c.alpha ? 0xFF808080u : Grey(128), c.alpha);
        ASSERT_TRUE(s.SetClipRect(0, 0, 1, 1));  // the whole picture is fitted whatever the clip
        EXPECT_TRUE(s.FitInto(c.maxW, c.maxH));
        EXPECT_EQ(s.Width(), c.fitW) << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(s.Height(), c.fitH) << c.w << "x" << c.h << " into " << c.maxW << "x" << c.maxH;
        EXPECT_EQ(s.HasAlpha(), c.alpha);
        if (c.alpha) {
            EXPECT_EQ(s.GetAlpha(0, 0), 255);  // an opaque picture stays opaque
        }
    }
}

TEST(SurfaceScale, FitIntoWithoutAlphaIsTheDoubleResizeThenHalving) {
    Surface picture = MakeSurface(3, 2, false, {Grey(10), Grey(250), Grey(90), Grey(170), Grey(30), Grey(0)});
    Surface byHand(picture);
    byHand.Resize(4, 2);  // fitting 3 x 2 into 2 x 2 gives 2 x 1: twice that, then halved
    byHand.HalveSize();
    ASSERT_TRUE(picture.FitInto(2, 2));
    EXPECT_EQ(PixelsOf(picture), PixelsOf(byHand));

    // White 8 x 8 into 2 x 2: 253 after the resize, then opaque.
    Surface white = FlatSurface(8, 8, 0xFFFFFFFFu);
    ASSERT_TRUE(white.FitInto(2, 2));
    EXPECT_EQ(PixelsOf(white), Values(4, 0xFFFDFDFDu));
    // Already twice the target: only the halving.
    Surface twice = FlatSurface(4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(twice.FitInto(2, 2));
    EXPECT_EQ(PixelsOf(twice), Values(4, 0xFFFFFFFFu));
}

TEST(SurfaceScale, FitIntoStaysWithinTheSizeLimits) {
    Surface s = FlatSurface(20, 10, Grey(7));
    EXPECT_FALSE(s.FitInto(0, 10));
    EXPECT_FALSE(s.FitInto(10, -1));
    EXPECT_FALSE(s.FitInto(30000, 30000));  // 30000 x 15000 is over the pixel limit: unchanged
    EXPECT_EQ(s.Width(), 20);
    EXPECT_EQ(s.Height(), 10);
    // Twice 4000 x 2000 would pass the limit, so the picture is scaled straight to its size.
    ASSERT_TRUE(s.FitInto(4000, 4000));
    EXPECT_EQ(s.Width(), 4000);
    EXPECT_EQ(s.Height(), 2000);
}
