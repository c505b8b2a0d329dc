// Drawing with the current colour: pixels, lines, outlines, gradients, and the clipping of each.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/gui/SurfaceFixtures.h"

namespace {

// One character per pixel of a grid: '#' where the pixel differs from the background.
std::vector<std::string> Marks(const Surface& s, std::uint32_t background) {
    std::vector<std::string> rows;
    for (std::int32_t y = 0; y < s.Height(); ++y) {
        std::string row;
        for (std::int32_t x = 0; x < s.Width(); ++x) row += s.Row(y)[x] == background ? '.' : '#';
        rows.push_back(row);
    }
    return rows;
}

using Rows = std::vector<std::string>;

}  // namespace

TEST(SurfaceDraw, CurrentColourRules) {
    Surface s = FlatSurface(3, 1, 0xFFFFFFFFu);
    s.SetColor(0x80FF0000u);  // red at alpha 128 over white
    s.SetPixel(0, 0);
    s.SetColor(0x00000000u);  // transparent: nothing
    s.SetPixel(1, 0);
    s.SetColor(0xFF0000FFu);  // opaque: stored
    s.SetPixel(2, 0);
    EXPECT_EQ(PixelsOf(s), (std::vector<std::uint32_t>{0x80FF7D7Du, 0xFFFFFFFFu, 0xFF0000FFu}));
    s.SetPixel(3, 0);  // outside: nothing
    s.SetPixel(-1, 0);

    Surface f = FlatSurface(2, 2, 0xFF000000u);
    f.Fill(0x00ABCDEFu);  // raw, alpha included
    EXPECT_EQ(f.GetPixel(1, 1), 0x00ABCDEFu);
    f.SetOpaque();
    EXPECT_EQ(f.GetPixel(0, 0), 0xFFABCDEFu);
    f.InvertRgb();
    EXPECT_EQ(f.GetPixel(0, 1), 0xFF543210u);
    EXPECT_EQ(f.GetAlpha(0, 1), 0xFF);
}

TEST(SurfaceDraw, FillOperationsStayInsideTheClip) {
    Surface s = FlatSurface(5, 4, 0);
    ASSERT_TRUE(s.SetClipRect(1, 1, 3, 2));
    s.Fill(1);
    EXPECT_EQ(Marks(s, 0), (Rows{".....", ".###.", ".###.", "....."}));
    EXPECT_EQ(s.GetPixel(0, 0), 0u);  // outside the clip reads 0 even where memory holds a value
    s.Fill(0);
    s.SetColor(0xFF00FF00u);
    s.FillRect(-100, -100, 102, 102);  // top-left corner only
    EXPECT_EQ(Marks(s, 0), (Rows{".....", ".#...", ".....", "....."}));
    s.FillRect(3, 2, INT_MAX, INT_MAX);  // bottom-right, huge sizes do not wrap
    EXPECT_EQ(Marks(s, 0), (Rows{".....", ".#...", "...#.", "....."}));
    s.FillRect(INT_MAX, 0, INT_MAX, 5);
    s.FillRect(0, 0, 0, 3);
    s.FillRect(0, 0, 3, -3);
    EXPECT_EQ(Marks(s, 0), (Rows{".....", ".#...", "...#.", "....."}));
}

TEST(SurfaceDraw, LinesTakeEitherOrderAndAreCut) {
    Surface s = FlatSurface(5, 3, 0);
    s.SetColor(0xFF0000FFu);
    s.DrawHLine(3, 1, 0);
    s.DrawVLine(4, 2, 0);
    s.DrawHLine(INT_MIN, INT_MAX, 2);
    s.DrawVLine(-1, 0, 2);  // outside
    s.DrawHLine(0, 4, 3);
    EXPECT_EQ(Marks(s, 0), (Rows{".####", "....#", "#####"}));
}

TEST(SurfaceDraw, TranslucentOutlineDrawsEveryPixelOnce) {
    struct RectCase {
        Rect r;
        Rows marks;
    };
    const RectCase cases[] = {
        {{1, 1, 4, 3}, {"......", ".####.", ".#..#.", ".####.", "......"}},
        {{0, 0, 1, 1}, {"#.....", "......", "......", "......", "......"}},
        {{1, 2, 4, 1}, {"......", "......", ".####.", "......", "......"}},
        {{2, 0, 1, 5}, {"..#...", "..#...", "..#...", "..#...", "..#..."}},
        {{-1, -1, 5, 4}, {"...#..", "...#..", "####..", "......", "......"}},  // top and left cut away
        {{-1, -1, 8, 7}, {"......", "......", "......", "......", "......"}},  // every side outside
        {{0, 0, 0, 4}, {"......", "......", "......", "......", "......"}},
    };
    for (const RectCase& c : cases) {
        Surface s = FlatSurface(6, 5, 0xFFFFFFFFu);
        s.SetColor(0x80000000u);
        s.DrawRect(c.r.x, c.r.y, c.r.w, c.r.h);
        EXPECT_EQ(Marks(s, 0xFFFFFFFFu), c.marks) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
        // Every drawn pixel has the same value: a corner drawn twice would be darker.
        for (std::int32_t y = 0; y < 5; ++y) {
            for (std::int32_t x = 0; x < 6; ++x) {
                const std::uint32_t p = s.GetPixel(x, y);
                if (p != 0xFFFFFFFFu) {
                    EXPECT_EQ(p, 0x807D7D7Du) << x << "," << y;
                }
            }
        }
    }
}

TEST(SurfaceDraw, SoftRectCornersGetThreeFifthsOfTheAlpha) {
    struct SoftCase {
        std::uint32_t color;
        std::uint32_t cornerAlpha;
    };
    // (0xFE000000 / 5 * 3) >> 24 = 152; (0x80000000 / 5 * 3) >> 24 = 76.
    const SoftCase cases[] = {{0xFF000000u, 152}, {0x80000000u, 76}, {0x01000000u, 0}};
    for (const SoftCase& c : cases) {
        Surface s = FlatSurface(4, 3, 0xFFFFFFFFu);
        s.SetColor(c.color);
        s.DrawSoftRect(0, 0, 4, 3);
        EXPECT_EQ(s.Color(), c.color);  // restored
        EXPECT_EQ(s.GetAlpha(0, 0), c.cornerAlpha == 0 ? 0xFF : c.cornerAlpha);
        EXPECT_EQ(s.GetAlpha(3, 2), c.cornerAlpha == 0 ? 0xFF : c.cornerAlpha);
        EXPECT_EQ(s.GetAlpha(1, 0), c.color >> 24);
        EXPECT_EQ(s.GetAlpha(0, 1), c.color >> 24);
        EXPECT_EQ(s.GetPixel(1, 1), 0xFFFFFFFFu);  // inside untouched
    }
    Surface s = FlatSurface(4, 4, 0);
    s.SetColor(0xFF0000FFu);
    s.DrawSoftRect(0, 0, 2, 4);  // too narrow: nothing
    s.DrawSoftRect(0, 0, 4, 2);
    EXPECT_EQ(Marks(s, 0), (Rows{"....", "....", "....", "...."}));
}

TEST(SurfaceDraw, GradientsStepWithTwentyFractionalBits) {
    Surface v = FlatSurface(2, 3, 0);
    v.FillGradient(0xFF000000u, 0xFFFFFFFFu, 0, 0, 2, 3, true);
    // The middle row: 255 * 2^20 / 2 per row, integer part 127.
    EXPECT_EQ(PixelsOf(v), (std::vector<std::uint32_t>{0xFF000000u, 0xFF000000u, 0xFF7F7F7Fu, 0xFF7F7F7Fu,
                                                       0xFFFFFFFFu, 0xFFFFFFFFu}));

    // Downward steps truncate toward zero: (0 - 255) * 2^20 / 3 = -89128960 exactly, so 170, 85.
    Surface h = FlatSurface(4, 1, 0);
    h.FillGradient(0xFFFF0000u, 0xFF000000u, 0, 0, 4, 1, false);
    EXPECT_EQ(PixelsOf(h), (std::vector<std::uint32_t>{0xFFFF0000u, 0xFFAA0000u, 0xFF550000u, 0xFF000000u}));

    // 7 over 4 columns: 7 * 2^20 / 3 truncates to 2446677 per column, so the last column reaches
    // 7340031 / 2^20 = 6.99..., not 7.
    Surface g = FlatSurface(4, 1, 0);
    g.FillGradient(0xFF000000u, 0xFF000007u, 0, 0, 4, 1, false);
    EXPECT_EQ(BluesOf(g), (std::vector<std::uint32_t>{0, 2, 4, 6}));

    // A clipped gradient keeps each line's colour: only the lines inside are drawn.
    Surface c = FlatSurface(1, 5, 0);
    ASSERT_TRUE(c.SetClipRect(0, 2, 1, 2));
    c.FillGradient(0xFF000000u, 0xFF040404u, 0, 0, 1, 5, true);
    EXPECT_EQ(BluesOf(c), (std::vector<std::uint32_t>{0, 0, 2, 3, 0}));

    // The lines are blended like any current-colour drawing, and one line does not step.
    Surface b = FlatSurface(2, 1, 0xFFFFFFFFu);
    b.SetColor(0xFF00FF00u);
    b.FillGradient(0x80000000u, 0x80000000u, 0, 0, 2, 1, false);
    EXPECT_EQ(PixelsOf(b), (std::vector<std::uint32_t>{0x807D7D7Du, 0x807D7D7Du}));
    EXPECT_EQ(b.Color(), 0xFF00FF00u);
    Surface one = FlatSurface(1, 1, 0);
    one.FillGradient(0xFF111111u, 0xFFEEEEEEu, 0, 0, 1, 1, true);
    EXPECT_EQ(one.GetPixel(0, 0), 0xFF111111u);
}

TEST(SurfaceDraw, HighlightBandRisesToAlpha0x18AndBack) {
    Surface s = FlatSurface(5, 1, 0);
    DrawHighlightBand(s, 0, 0, 5, 1, 0xFFC0C0C0u);
    // Two gradients of width 2: alpha 0 draws nothing, alpha 0x18 blends over transparent black
    // (W[24] = 115: 192 - 173 = 19); the fifth column is not reached.
    EXPECT_EQ(PixelsOf(s), (std::vector<std::uint32_t>{0, 0x18131313u, 0x18131313u, 0, 0}));
}
