/*
 * Checks the skin's embedded bitmaps, the images it draws itself, the shared popup canvas and the
 * choice of cursor shapes. The bitmap tests get a surface by loading a resource or from Skin, then
 * measure rectangles of it by alpha, so a glyph that is missing or has strayed from its cell shows
 * up as a wrong pixel count. The drawn images depend on the theme colours and outlive a theme
 * change, so that test sets the theme first and frees the images afterwards. The popup canvas is
 * shared too, and its test follows one canvas through a sequence of owners where each step relies
 * on the one before.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/text/TextConvert.h"
#include "gui/image/ImageLoad.h"
#include "gui/skin/Cursors.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"

namespace {

// The largest alpha in the cell, and how many pixels of it show.
struct Ink {
    std::uint32_t maxAlpha = 0;
    int pixels = 0;
};

// Reads rows directly and ignores any clip, so the caller must pass a rectangle that lies within
// the surface. An empty rectangle gives zero for both results.
Ink InkIn(const Surface& s, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    Ink ink;
    for (std::int32_t j = y; j < y + h; ++j) {
        for (std::int32_t i = x; i < x + w; ++i) {
            const std::uint32_t a = s.Row(j)[i] >> 24;
            ink.maxAlpha = std::max(ink.maxAlpha, a);
            if (a > 0) ++ink.pixels;
        }
    }
    return ink;
}

TEST(SkinBitmaps, EveryEmbeddedBitmapDecodesAtItsSizeWithAlpha) {
    const struct {
        const char* name;
        std::int32_t w, h;
    } bitmaps[] = {
        {"ALBUM", 128, 128},   {"ARTIST", 128, 128}, {"DEFAULT", 128, 128}, {"GUI10", 80, 20},
        {"GUI15", 135, 105},   {"GUI25", 25, 25},    {"LOADING", 160, 40},  {"ICON15", 180, 45},
        {"ICON20", 240, 60},   {"ICON30", 180, 90},  {"LOGO", 120, 66},     {"MINIPLAYER", 80, 64},
        {"NUMFONT4x5", 40, 15}, {"NUMFONT6x8", 96, 8}, {"PLAYER", 128, 64},
    };
    for (const auto& b : bitmaps) {
        Surface s;
        ASSERT_TRUE(LoadSurfaceFromResource(s, b.name, Utf8ToWide(std::string(b.name) + ".RLE"))) << b.name;
        EXPECT_EQ(s.Width(), b.w) << b.name;
        EXPECT_EQ(s.Height(), b.h) << b.name;
        EXPECT_TRUE(s.HasAlpha()) << b.name;
        EXPECT_GT(InkIn(s, 0, 0, b.w, b.h).pixels, 0) << b.name;
    }
}

TEST(SkinBitmaps, TheCellsTheControlsDrawHoldWhiteGlyphs) {
    Surface& gui15 = Skin::Gui15();
    // The scans below index fixed cell positions, so the test has to stop here if the bitmap did
    // not load.
    ASSERT_FALSE(gui15.IsEmpty());
    const struct {
        std::int32_t x, y, size;
    } cells[] = {
        {0, 0, 15},  {15, 0, 15},  {30, 0, 15},  {45, 0, 15},  {60, 0, 15},  {75, 0, 15},  {0, 15, 15},
        {15, 15, 15}, {30, 15, 15}, {45, 15, 15}, {60, 15, 15}, {75, 15, 15}, {95, 15, 10}, {105, 15, 10},
        {115, 15, 10}, {125, 15, 10}, {115, 25, 9}, {125, 25, 9}, {0, 30, 15},  {15, 30, 15}, {30, 30, 15},
        {45, 30, 15}, {0, 45, 15},  {15, 45, 15},
    };
    for (const auto& c : cells) {
        const Ink ink = InkIn(gui15, c.x, c.y, c.size, c.size);
        EXPECT_GE(ink.maxAlpha, 230u) << c.x << "," << c.y;
        EXPECT_GT(ink.pixels, 6) << c.x << "," << c.y;
    }
    // Every inked pixel is white: the program tints the glyphs.
    for (std::int32_t y = 0; y < gui15.Height(); ++y) {
        for (std::int32_t x = 0; x < gui15.Width(); ++x) {
            const std::uint32_t p = gui15.Row(y)[x];
            // Pixels with alpha 0 are skipped because their colour never shows. The assert ends
            // the test at the first bad pixel instead of reporting thousands.
            if (p >> 24) ASSERT_EQ(p & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
        }
    }
    // The small restore box and cross stay inside the 9 x 9 the mini windows draw.
    EXPECT_EQ(InkIn(gui15, 124, 25, 1, 10).pixels + InkIn(gui15, 115, 34, 20, 1).pixels, 0);
    EXPECT_EQ(InkIn(gui15, 90, 45, 45, 60).pixels, 0);  // nothing outside the cells
}

TEST(SkinBitmaps, TheAlbumTilesPlayGlyphIsWhiteAndSitsInsideItsRing) {
    // Drawn 32 x 32 from (0, 30) at the tile's (39, 39), inside the 20 x 20 ring at (45, 45).
    Surface icons;
    ASSERT_TRUE(LoadSurfaceFromResource(icons, "ICON30", u"ICON30.RLE"));
    const Ink glyph = InkIn(icons, 0, 30, 32, 32);
    EXPECT_GE(glyph.maxAlpha, 230u);
    EXPECT_GT(glyph.pixels, 30);
    // The glyph's (7, 37) lands at the tile's (39 + 7, 39 + 7) = (46, 46), one pixel inside the
    // ring. Equal counts mean no ink lies outside this 18 x 18 square.
    EXPECT_EQ(InkIn(icons, 7, 37, 18, 18).pixels, glyph.pixels) << "all of it within the ring";
    for (std::int32_t y = 30; y < 62; ++y)
        for (std::int32_t x = 0; x < 32; ++x)
            if (icons.Row(y)[x] >> 24) ASSERT_EQ(icons.Row(y)[x] & 0xFFFFFFu, 0xFFFFFFu) << x << "," << y;
}

TEST(SkinBitmaps, TheLoadingRingHasOneDotPerCellAndHalves) {
    Surface& loading = Skin::Loading();
    ASSERT_EQ(loading.Width(), 160);
    for (int c = 0; c < 8; ++c) EXPECT_EQ(InkIn(loading, 20 * c, 0, 20, 20).maxAlpha, 255u) << c;
    EXPECT_EQ(InkIn(loading, 0, 20, 160, 20).pixels, 0);
    // The left dot is left of the centre, the top one above it.
    EXPECT_GT(InkIn(loading, 0, 0, 8, 20).pixels, 0);
    // Cell 0 has ink in its left 8 columns and none in its right 8. Cell 2, starting at column 40,
    // has none in its bottom 8 rows.
    EXPECT_EQ(InkIn(loading, 12, 0, 8, 20).pixels, 0);
    EXPECT_EQ(InkIn(loading, 40, 12, 20, 8).pixels, 0);
    Surface& small = Skin::LoadingSmall();
    EXPECT_EQ(small.Width(), 80);
    EXPECT_EQ(small.Height(), 20);
}

TEST(DrawnImages, SizesShapesAndTheContrastColourOfTheTimeTheyAreMade) {
    Theme::Reset();
    // Must follow the theme reset: the next use of each image makes it again with the colours then
    // in force.
    Skin::FreeDrawnImages();
    const struct {
        Surface& s;
        std::int32_t w, h;
    } images[] = {{Skin::FrameCaps(), 19, 38}, {Skin::Dot5(), 5, 5}, {Skin::Dot7(), 7, 7},
                  {Skin::SoftSpot20(), 20, 20}, {Skin::CornerMask(), 10, 10}};
    for (const auto& i : images) {
        EXPECT_EQ(i.s.Width(), i.w);
        EXPECT_EQ(i.s.Height(), i.h);
        EXPECT_TRUE(i.s.HasAlpha());
    }
    EXPECT_EQ(Skin::Dot7().GetAlpha(3, 3), 255);
    EXPECT_EQ(Skin::Dot7().GetAlpha(0, 0), 0);
    EXPECT_GT(Skin::SoftSpot20().GetAlpha(10, 10), Skin::SoftSpot20().GetAlpha(10, 3));
    EXPECT_EQ(Skin::CornerMask().GetAlpha(0, 0), 255);  // outside the circle
    EXPECT_EQ(Skin::CornerMask().GetAlpha(5, 5), 0);
    // The caps: a ring on top (nothing at its centre), a faint disc below.
    EXPECT_EQ(Skin::FrameCaps().GetAlpha(9, 9), 0);
    // The image is two 19 x 19 halves, so row 28 = 19 + 9 is the centre of the lower one.
    EXPECT_EQ(Skin::FrameCaps().GetAlpha(9, 28), 32);
    EXPECT_EQ(Skin::FrameCaps().GetPixel(9, 28) & 0xFFFFFFu, Theme::ContrastColor() & 0xFFFFFFu);

    Theme::SetBodyColor(0xFFE0E0E0u);
    EXPECT_EQ(Skin::FrameCaps().GetPixel(9, 28) & 0xFFFFFFu, 0xFFFFFFu);  // still the old colour
    Skin::FreeDrawnImages();
    EXPECT_EQ(Skin::FrameCaps().GetPixel(9, 28) & 0xFFFFFFu, 0x202020u);
    // Both calls are needed, or later tests would find caps still made in the dark contrast
    // colour.
    Theme::Reset();
    Skin::FreeDrawnImages();
}

TEST(PopupCanvas, GrowsForItsOwnerAndOnlyClipsSmallerRequests) {
    // Made-up addresses that serve only as distinct owner identities; the test never dereferences
    // them.
    const auto* a = reinterpret_cast<const GuiWidget*>(0x10);
    const auto* b = reinterpret_cast<const GuiWidget*>(0x20);
    Gui::Start();
    // The same reference is checked to the end, so growing and releasing must work on this object
    // in place.
    Canvas& c = Gui::PopupCanvas(a, 100, 50);
    EXPECT_EQ(c.Width(), 100);
    EXPECT_EQ(Gui::PopupCanvasOwner(), a);
    EXPECT_FALSE(c.HasAlpha());
    Gui::PopupCanvas(b, 60, 20);  // smaller: kept, only clipped
    EXPECT_EQ(c.Width(), 100);
    EXPECT_EQ(c.ClipWidth(), 60);
    EXPECT_EQ(c.ClipHeight(), 20);
    EXPECT_EQ(Gui::PopupCanvasOwner(), a);
    Gui::PopupCanvas(nullptr, 300, 300);  // no owner: never re-made
    EXPECT_EQ(c.Width(), 100);
    Gui::ReleasePopupCanvas(b);  // not the owner
    EXPECT_FALSE(c.IsEmpty());
    // Being wider than 100 is enough to re-make the canvas, although 30 is less than the old
    // height of 50. It takes exactly the requested size, and the ownership moves to b.
    Gui::PopupCanvas(b, 120, 30);
    EXPECT_EQ(c.Width(), 120);
    EXPECT_EQ(c.Height(), 30);
    EXPECT_EQ(Gui::PopupCanvasOwner(), b);
    Gui::ReleasePopupCanvas(b);
    EXPECT_TRUE(c.IsEmpty());
    EXPECT_EQ(Gui::PopupCanvasOwner(), nullptr);
    Gui::PopupCanvas(a, 10, 10);
    // Shutdown empties the canvas even though its owner a never released it.
    Gui::Shutdown();
    EXPECT_TRUE(c.IsEmpty());
}

TEST(Cursors, EdgeCodesPickTheirShapes) {
    // Each edge or corner is a single bit. A combination such as 3 = 1 | 2 matches no shape and
    // gives the arrow, as 0 does.
    const std::pair<std::int32_t, CursorShape> cases[] = {
        {1, CursorShape::SizeWE},      {2, CursorShape::SizeWE},      {4, CursorShape::SizeNS},
        {8, CursorShape::SizeNS},      {0x10, CursorShape::SizeNWSE}, {0x80, CursorShape::SizeNWSE},
        {0x20, CursorShape::SizeNESW}, {0x40, CursorShape::SizeNESW}, {-1, CursorShape::Hand},
        {0, CursorShape::Arrow},       {3, CursorShape::Arrow},
    };
    for (const auto& [code, shape] : cases) EXPECT_EQ(CursorShapeForEdge(code), shape) << code;
}

}  // namespace
