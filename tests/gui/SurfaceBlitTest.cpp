// Drawing surfaces onto surfaces: which kernel each operation picks, and the clipping of blits.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/gui/SurfaceFixtures.h"

namespace {

// A 3 x 2 source whose pixels are 1..6 (opaque, so every kernel draws them).
Surface Numbered() {
    return MakeSurface(3, 2, false,
                       {0xFF000001u, 0xFF000002u, 0xFF000003u, 0xFF000004u, 0xFF000005u, 0xFF000006u});
}

// The destination 5 x 4 as numbers: 0 where nothing was drawn, else the source's blue byte.
std::vector<std::uint32_t> Drawn(const Surface& d) { return BluesOf(d); }

}  // namespace

TEST(SurfaceBlit, SourceRegionIsCutAtEveryEdge) {
    struct EdgeCase {
        std::int32_t x;
        std::int32_t y;
        std::vector<std::uint32_t> expected;  // 5 x 4
    };
    // clang-format off
    const EdgeCase cases[] = {
        {1, 1, {0, 0, 0, 0, 0,
                0, 1, 2, 3, 0,
                0, 4, 5, 6, 0,
                0, 0, 0, 0, 0}},
        {-2, -1, {6, 0, 0, 0, 0,  // top-left
                  0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0,
                  0, 0, 0, 0, 0}},
        {3, 3, {0, 0, 0, 0, 0,  // bottom-right
                0, 0, 0, 0, 0,
                0, 0, 0, 0, 0,
                0, 0, 0, 1, 2}},
        {-1, 2, {0, 0, 0, 0, 0,  // left
                 0, 0, 0, 0, 0,
                 2, 3, 0, 0, 0,
                 5, 6, 0, 0, 0}},
        {4, -1, {0, 0, 0, 0, 4,  // right and top
                 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0,
                 0, 0, 0, 0, 0}},
        {5, 0, std::vector<std::uint32_t>(20, 0)},
        {0, 4, std::vector<std::uint32_t>(20, 0)},
        {-3, 0, std::vector<std::uint32_t>(20, 0)},
        {0, -2, std::vector<std::uint32_t>(20, 0)},
        {INT_MAX, INT_MAX, std::vector<std::uint32_t>(20, 0)},
        {INT_MIN, INT_MIN, std::vector<std::uint32_t>(20, 0)},
    };
    // clang-format on
    const Surface src = Numbered();
    for (const EdgeCase& c : cases) {
        Surface d = FlatSurface(5, 4, 0);
        d.DrawSurface(src, c.x, c.y, false);
        EXPECT_EQ(Drawn(d), c.expected) << c.x << "," << c.y;
    }
}

TEST(SurfaceBlit, SourceAndDestinationClipsBothApply) {
    Surface src = Numbered();
    ASSERT_TRUE(src.SetClipRect(1, 0, 2, 2));  // pixels 2, 3 / 5, 6
    Surface d = FlatSurface(5, 4, 0);
    ASSERT_TRUE(d.SetClipRect(1, 1, 2, 3));
    d.DrawSurface(src, 0, 1, false);  // lands at columns 0..1; only column 1 is inside
    EXPECT_TRUE(d.SetClipRect(0, 0, 5, 4));
    // clang-format off
    EXPECT_EQ(Drawn(d), (std::vector<std::uint32_t>{0, 0, 0, 0, 0,
                                                    0, 3, 0, 0, 0,
                                                    0, 6, 0, 0, 0,
                                                    0, 0, 0, 0, 0}));
    // clang-format on
}

TEST(SurfaceBlit, EachOperationPicksItsKernel) {
    const std::uint32_t white = 0xFFFFFFFFu;
    const Surface half = FlatSurface(1, 1, 0x80000000u, true);       // black at alpha 128, with alpha
    const Surface halfFlat = FlatSurface(1, 1, 0x80000000u, false);  // the same pixel, no alpha flag
    struct OpCase {
        const char* name;
        void (*draw)(Surface& d, const Surface& s);
        const Surface* src;
        std::uint32_t expected;
    };
    const OpCase cases[] = {
        {"opaque draw copies", [](Surface& d, const Surface& s) { d.DrawSurface(s, 0, 0, true); }, &half,
         0x80000000u},
        {"no alpha copies", [](Surface& d, const Surface& s) { d.DrawSurface(s, 0, 0, false); }, &halfFlat,
         0x80000000u},
        // W[128] = 63: (255 * 63) >> 7 = 125, the source's alpha.
        {"alpha blends", [](Surface& d, const Surface& s) { d.DrawSurface(s, 0, 0, false); }, &half,
         0x807D7D7Du},
        {"alpha 0 draws nothing", [](Surface& d, const Surface& s) { d.DrawSurfaceAlpha(s, 0, 0, 0); }, &half,
         white},
        {"alpha 255 is the plain draw",
         [](Surface& d, const Surface& s) { d.DrawSurfaceAlpha(s, 0, 0, 255); }, &half, 0x807D7D7Du},
        // Constant 128 without the flag: W[128] = 63 -> 125. With it: T[128][128] = 95 -> 189.
        {"constant alpha", [](Surface& d, const Surface& s) { d.DrawSurfaceAlpha(s, 0, 0, 128); }, &halfFlat,
         0x807D7D7Du},
        {"constant alpha blend", [](Surface& d, const Surface& s) { d.DrawSurfaceAlpha(s, 0, 0, 128); },
         &half, 0x80BDBDBDu},
        // Green + 127, then blended by the source alpha 128 over white: 127 + (128 * 63 >> 7) = 190.
        {"shift blend", [](Surface& d, const Surface& s) { d.DrawSurfaceShifted(s, 0, 0, 0x8080FF80u); },
         &half, 0x807DBE7Du},
        {"shift", [](Surface& d, const Surface& s) { d.DrawSurfaceShifted(s, 0, 0, 0x80808080u); }, &halfFlat,
         0x80000000u},
    };
    for (const OpCase& c : cases) {
        Surface d = FlatSurface(1, 1, white);
        c.draw(d, *c.src);
        EXPECT_EQ(d.GetPixel(0, 0), c.expected) << c.name;
    }
}

TEST(SurfaceBlit, DrawSurfaceAlpha255EqualsDrawSurface) {
    const Surface src = MakeSurface(4, 1, true, {0x00FFFFFFu, 0x40102030u, 0x80FFFFFFu, 0xFF123456u});
    Surface a = MakeSurface(4, 1, false, {0xFF000000u, 0xFF808080u, 0x00000000u, 0xFFFFFFFFu});
    Surface b(a);
    a.DrawSurface(src, 0, 0, false);
    b.DrawSurfaceAlpha(src, 0, 0, 255);
    EXPECT_EQ(PixelsOf(a), PixelsOf(b));
}

TEST(SurfaceBlit, TintUsesTheCurrentColour) {
    const Surface glyph = FlatSurface(1, 1, 0xFFFFFFFFu, true);  // a white glyph pixel
    Surface d = FlatSurface(1, 1, 0xFF000000u);
    d.SetColor(0xFFFF8000u);
    d.DrawSurfaceTinted(glyph, 0, 0, 0);
    // t = 255 + ((c - 255) * 127 >> 7) per channel: 255, 128, 1; then d moves 127/128 of the way:
    // red (255 * 127) >> 7 = 253, green (128 * 127) >> 7 = 127, blue (1 * 127) >> 7 = 0.
    EXPECT_EQ(d.GetPixel(0, 0), 0xFFFD7F00u);

    const Surface flat = FlatSurface(1, 1, 0xFFFFFFFFu, false);
    Surface w = FlatSurface(1, 1, 0x12345678u);
    w.SetColor(0xFFFF8000u);
    w.DrawSurfaceTinted(flat, 0, 0, 255);  // written: the source with alpha 254
    EXPECT_EQ(w.GetPixel(0, 0), 0xFEFFFFFFu);
}

TEST(SurfaceBlit, DrawingASurfaceOntoItselfReadsTheOldPixels) {
    Surface s = MakeSurface(4, 1, false, {1, 2, 3, 4});
    s.DrawSurface(s, 1, 0, true);  // overlapping rows: the result is as if from a copy
    EXPECT_EQ(PixelsOf(s), (std::vector<std::uint32_t>{1, 1, 2, 3}));
    Surface t = MakeSurface(2, 2, true, {0xFF000001u, 0x80000002u, 0xFF000003u, 0xFF000004u});
    t.DrawSurface(t, 0, -1, false);  // row 1 onto row 0
    EXPECT_EQ(t.GetPixel(0, 0), 0xFF000003u);
    EXPECT_EQ(t.GetPixel(1, 0), 0xFF000004u);
}

TEST(SurfaceBlit, EmptySurfacesDrawNothing) {
    Surface empty;
    Surface d = FlatSurface(2, 2, 7);
    d.DrawSurface(empty, 0, 0, true);
    d.DrawSurfaceAlpha(empty, 0, 0, 100);
    d.DrawSurfaceTinted(empty, 0, 0, 100);
    d.DrawSurfaceShifted(empty, 0, 0, 0);
    d.DrawSurfaceScaled(empty, 0, 0, 2, 2);
    d.UnionAlpha(empty, 0, 0, 255);
    EXPECT_EQ(PixelsOf(d), std::vector<std::uint32_t>(4, 7));
    empty.DrawSurface(d, 0, 0, true);
    empty.DrawSurfaceScaled(d, 0, 0, 2, 2);
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(SurfaceBlit, ScaledDrawStretchesTheSourceClipAndDropsAlpha) {
    // Grey 0, 200 / 100, 50 stretched to 4 x 4: half steps, worked out row by row.
    const Surface src = MakeSurface(2, 2, true, {Grey(0), Grey(200), Grey(100), Grey(50)});
    Surface d = FlatSurface(4, 4, 0xFFFFFFFFu);
    d.DrawSurfaceScaled(src, 0, 0, 4, 4);
    // clang-format off
    EXPECT_EQ(BluesOf(d), (std::vector<std::uint32_t>{ 0, 100, 198, 198,
                                                      49,  87, 123, 123,
                                                      99,  74,  49,  49,
                                                      99,  74,  49,  49}));
    // clang-format on
    EXPECT_EQ(AlphasOf(d), std::vector<std::uint32_t>(16, 0));

    // Cut by the destination clip: the start moves by the cut, the pixels are the same.
    Surface cut = FlatSurface(4, 4, 0xFFFFFFFFu);
    ASSERT_TRUE(cut.SetClipRect(1, 2, 3, 2));
    cut.DrawSurfaceScaled(src, 0, 0, 4, 4);
    ASSERT_TRUE(cut.SetClipRect(0, 0, 4, 4));
    for (std::int32_t y = 0; y < 4; ++y) {
        for (std::int32_t x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && y >= 2;
            EXPECT_EQ(cut.GetPixel(x, y), inside ? d.GetPixel(x, y) : 0xFFFFFFFFu) << x << "," << y;
        }
    }

    Surface thin = FlatSurface(1, 5, 0xFF000000u);  // smaller than 2 x 2: nothing
    Surface t = FlatSurface(2, 2, 7);
    t.DrawSurfaceScaled(thin, 0, 0, 2, 2);
    t.DrawSurfaceScaled(src, 0, 0, 0, 2);
    EXPECT_EQ(PixelsOf(t), std::vector<std::uint32_t>(4, 7));
}

TEST(SurfaceBlit, ScaledDrawOfACellUsesItsClipAsTheSource) {
    // A 4 x 2 sheet with two 2 x 2 cells; the right cell drawn at its own size is copied
    // through the row kernels (127/128 of each value; the row below is blended only by fy = 0).
    Surface sheet = MakeSurface(
        4, 2, false, {Grey(10), Grey(20), Grey(128), Grey(255), Grey(30), Grey(40), Grey(64), Grey(0)});
    ASSERT_TRUE(sheet.SetClipRect(2, 0, 2, 2));
    Surface d = FlatSurface(2, 2, 0);
    d.DrawSurfaceScaled(sheet, 0, 0, 2, 2);
    EXPECT_EQ(BluesOf(d), (std::vector<std::uint32_t>{127, 253, 63, 0}));
}
