// Surface life cycle, size limits, clip, copies, the graphics context and image references.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "gui/surface/Canvas.h"
#include "gui/surface/ImageRef.h"
#include "tests/gui/SurfaceFixtures.h"

TEST(Surface, NewSurfaceIsEmpty) {
    Surface s;
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Rows(), nullptr);
    EXPECT_EQ(s.Width(), 0);
    EXPECT_EQ(s.ClipRight(), -1);
    EXPECT_EQ(s.ClipBottom(), -1);
    EXPECT_EQ(s.Color(), 0xFFFFFFFFu);
    EXPECT_FALSE(s.HasAlpha());
    EXPECT_FALSE(s.IsGdiBacked());
    EXPECT_EQ(s.GetPixel(0, 0), 0u);
    // Drawing on it does nothing (and does not crash).
    s.FillRect(0, 0, 10, 10);
    s.Fill(1);
    s.Premultiply();
    s.HalveSize();
    s.Resize(4, 4);
    EXPECT_FALSE(s.FitInto(4, 4));
    EXPECT_TRUE(s.IsEmpty());
}

TEST(Surface, CreateEnforcesTheSizeLimits) {
    struct SizeCase {
        std::int32_t w;
        std::int32_t h;
        bool ok;
    };
    // clang-format off
    const SizeCase cases[] = {
        {2048, 8192, true},         // exactly 16,777,216 pixels
        {2049, 8192, false},        // 16,785,408 pixels
        {0, 5, false},
        {5, 0, false},
        {-1, 5, false},
        {32767, 1, true},
        {32768, 1, false},          // a side above 32767
        {1, 32768, false},
        {INT_MAX, INT_MAX, false},  // the product must not wrap
        {65536, 65536, false},      // 2^32 pixels: 0 in 32-bit arithmetic
        {1, 1, true},
    };
    // clang-format on
    for (const SizeCase& c : cases) {
        Surface s;
        ASSERT_TRUE(s.Create(3, 3, false));  // a failed Create also frees what was there
        EXPECT_EQ(s.Create(c.w, c.h, true), c.ok) << c.w << " x " << c.h;
        if (c.ok) {
            EXPECT_EQ(s.Width(), c.w);
            EXPECT_EQ(s.Stride(), 4 * c.w);
            EXPECT_TRUE(s.HasAlpha());
            EXPECT_EQ(s.ClipRect(), (Rect{0, 0, c.w, c.h}));
            // The last pixel of the last row is really there.
            s.Row(c.h - 1)[c.w - 1] = 0x12345678u;
            EXPECT_EQ(s.GetPixel(c.w - 1, c.h - 1), 0x12345678u);
        } else {
            EXPECT_TRUE(s.IsEmpty());
            EXPECT_EQ(s.Width(), 0);
        }
    }
}

TEST(Surface, CreateAtTheSameSizeKeepsThePixelsAndResetsTheClip) {
    Surface s = FlatSurface(4, 3, 0xFF112233u);
    const std::uint32_t* before = s.Row(0);
    ASSERT_TRUE(s.SetClipRect(1, 1, 2, 2));
    ASSERT_TRUE(s.Create(4, 3, true));
    EXPECT_EQ(s.Row(0), before);
    EXPECT_EQ(s.GetPixel(0, 0), 0xFF112233u);
    EXPECT_TRUE(s.HasAlpha());
    EXPECT_EQ(s.ClipRect(), (Rect{0, 0, 4, 3}));
    ASSERT_TRUE(s.Create(5, 3, false));  // another size: new memory
    EXPECT_EQ(s.Width(), 5);
}

TEST(Surface, FreeEmptiesButKeepsTheClipFields) {
    Surface s = FlatSurface(10, 10, 0);
    ASSERT_TRUE(s.SetClipRect(2, 3, 4, 5));
    s.Free();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_EQ(s.Stride(), 0);
    EXPECT_EQ(s.ClipRect(), (Rect{2, 3, 4, 5}));
    EXPECT_EQ(s.GetPixel(3, 4), 0u);
    EXPECT_FALSE(s.SetClipRect(0, 0, 1, 1));
}

TEST(Surface, SetClipRectCutsToTheSurfaceOrRefuses) {
    struct ClipCase {
        Rect request;
        bool ok;
        Rect clip;
    };
    const ClipCase cases[] = {
        {{-10, -10, 20, 20}, true, {0, 0, 10, 10}},
        {{200, 0, 5, 5}, false, {5, 5, 10, 10}},  // wholly right: unchanged
        {{0, 100, 5, 5}, false, {5, 5, 10, 10}},  // wholly below
        {{-5, 0, 5, 5}, false, {5, 5, 10, 10}},   // ends just left of column 0
        {{0, -5, 5, 5}, false, {5, 5, 10, 10}},
        {{99, 99, 5, 5}, true, {99, 99, 1, 1}},  // bottom-right corner
        {{-4, 50, 5, 1}, true, {0, 50, 1, 1}},   // one column at the left edge
        {{10, 10, 0, 5}, false, {5, 5, 10, 10}},
        {{10, 10, 5, -1}, false, {5, 5, 10, 10}},
        {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, false, {5, 5, 10, 10}},  // ends at -2, no wrap
        {{-2, -2, INT_MAX, INT_MAX}, true, {0, 0, 100, 100}},
    };
    for (const ClipCase& c : cases) {
        Surface s = FlatSurface(100, 100, 0);
        ASSERT_TRUE(s.SetClipRect(5, 5, 10, 10));
        EXPECT_EQ(s.SetClipRect(c.request.x, c.request.y, c.request.w, c.request.h), c.ok)
            << c.request.x << "," << c.request.y << " " << c.request.w << "x" << c.request.h;
        Rect got;
        s.GetClipRect(&got);
        EXPECT_EQ(got, c.clip);
    }
}

TEST(Surface, CopyToCopiesPixelsClipAndAlphaButNotTheKind) {
    Surface src = MakeSurface(3, 2, true, {1, 2, 3, 4, 5, 6});
    ASSERT_TRUE(src.SetClipRect(1, 0, 2, 2));
    Surface dst;
    dst.MakeGdiBacked();
    ASSERT_TRUE(src.CopyTo(dst));
    EXPECT_EQ(PixelsOf(dst), (std::vector<std::uint32_t>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(dst.ClipRect(), (Rect{1, 0, 2, 2}));
    EXPECT_TRUE(dst.HasAlpha());
    EXPECT_TRUE(dst.IsGdiBacked());
    EXPECT_TRUE(src.CopyTo(src));

    const Surface copy(src);  // the copy constructor copies too
    EXPECT_EQ(PixelsOf(copy), PixelsOf(src));
    EXPECT_NE(copy.Row(0), src.Row(0));

    Surface empty;
    ASSERT_TRUE(empty.CopyTo(dst));  // an empty source empties the destination
    EXPECT_TRUE(dst.IsEmpty());
}

TEST(Surface, CopyFromTakesTheClipAreaOpaque) {
    Surface src = MakeSurface(3, 3, true, {1, 2, 3, 4, 0x00000005u, 6, 7, 8, 9});
    ASSERT_TRUE(src.SetClipRect(1, 1, 2, 2));

    Surface small;  // smaller: created at the clip area's size with src's alpha flag
    small.CopyFrom(src);
    EXPECT_EQ(small.Width(), 2);
    EXPECT_TRUE(small.HasAlpha());
    EXPECT_EQ(PixelsOf(small), (std::vector<std::uint32_t>{5, 6, 8, 9}));  // alpha 0 copied, not blended

    Surface big = FlatSurface(4, 4, 0xFFFFFFFFu);  // larger: keeps size and flag, clip = the area
    big.CopyFrom(src);
    EXPECT_EQ(big.Width(), 4);
    EXPECT_FALSE(big.HasAlpha());
    EXPECT_EQ(big.ClipRect(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(big.GetPixel(1, 1), 9u);
    EXPECT_EQ(big.Row(3)[3], 0xFFFFFFFFu);

    src.CopyFrom(src);  // from itself: reads the area before changing the clip
    EXPECT_EQ(src.ClipRect(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(PixelsOf(src), (std::vector<std::uint32_t>{5, 6, 3, 8, 9, 6, 7, 8, 9}));
}

TEST(Surface, MovingKeepsThePixelsInPlace) {
    Surface a = FlatSurface(2, 2, 7);
    const std::uint32_t* pixels = a.Row(0);
    Surface b(std::move(a));
    EXPECT_EQ(b.Row(0), pixels);
    EXPECT_TRUE(a.IsEmpty());  // NOLINT(bugprone-use-after-move): moved-from is empty by contract
}

TEST(Surface, ImageRefSelectsItsCell) {
    Surface sheet = MakeSurface(4, 1, false, {1, 2, 3, 4});
    ImageRef ref;
    EXPECT_FALSE(ref.IsSet());
    EXPECT_EQ(ref.Select(), nullptr);
    ASSERT_TRUE(sheet.SetClipRect(2, 0, 2, 1));
    MakeImageRef(sheet, &ref);
    EXPECT_EQ(ref.rect, (Rect{2, 0, 2, 1}));
    ASSERT_TRUE(sheet.SetClipRect(0, 0, 4, 1));
    Surface* image = ref.Select();
    ASSERT_EQ(image, &sheet);
    Surface dst = FlatSurface(2, 1, 0);
    dst.DrawSurface(*image, 0, 0, false);
    EXPECT_EQ(PixelsOf(dst), (std::vector<std::uint32_t>{3, 4}));
}

namespace {

// Stands in for the platform's painter: records what it was given.
struct FakeGraphicsLog {
    std::vector<SurfacePixels> made;
    std::vector<Rect> clips;
    int destroyed = 0;
};
FakeGraphicsLog* gLog = nullptr;

class FakeGraphics : public SurfaceGraphics {
public:
    ~FakeGraphics() override { ++gLog->destroyed; }
    void SetClip(const Rect& clip) override { gLog->clips.push_back(clip); }
};

std::unique_ptr<SurfaceGraphics> MakeFake(const SurfacePixels& pixels) {
    gLog->made.push_back(pixels);
    return std::make_unique<FakeGraphics>();
}

class SurfaceGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog = &log;
        SetSurfaceGraphicsMaker(MakeFake);
    }
    void TearDown() override {
        SetSurfaceGraphicsMaker(nullptr);
        gLog = nullptr;
    }
    FakeGraphicsLog log;
};

}  // namespace

TEST_F(SurfaceGraphicsTest, OnlyGdiBackedSurfacesGetAContextOverTheirOwnRows) {
    Surface memory = FlatSurface(3, 2, 0);
    EXPECT_EQ(memory.Graphics(), nullptr);

    Surface empty;
    empty.MakeGdiBacked();
    EXPECT_EQ(empty.Graphics(), nullptr);

    Surface s = FlatSurface(3, 2, 0);
    s.MakeGdiBacked();
    ASSERT_TRUE(s.SetClipRect(1, 1, 1, 1));  // a plain surface's clip does not limit its context
    SurfaceGraphics* g = s.Graphics();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(s.Graphics(), g);  // made once
    ASSERT_EQ(log.made.size(), 1u);
    // Row 0 is the top row, and the platform paints into exactly these bytes.
    EXPECT_EQ(log.made[0].first, s.Row(0));
    EXPECT_EQ(log.made[0].width, 3);
    EXPECT_EQ(log.made[0].height, 2);
    EXPECT_EQ(log.made[0].stride, 12);
    EXPECT_EQ(reinterpret_cast<std::uint8_t*>(s.Row(1)) - reinterpret_cast<std::uint8_t*>(s.Row(0)), 12);
    EXPECT_EQ(log.clips.back(), (Rect{0, 0, 3, 2}));
    const std::size_t count = log.clips.size();
    ASSERT_TRUE(s.SetClipRect(0, 0, 2, 2));
    EXPECT_EQ(log.clips.size(), count);
    s.Free();
    EXPECT_EQ(log.destroyed, 1);  // the context goes before the pixels
}

TEST_F(SurfaceGraphicsTest, CanvasKeepsTheContextClipInStep) {
    Canvas c;
    c.MakeGdiBacked();
    ASSERT_TRUE(c.Create(20, 10, false));
    ASSERT_TRUE(c.SetClipRect(2, 2, 4, 4));  // no context yet: nothing to tell
    EXPECT_TRUE(log.clips.empty());
    ASSERT_NE(c.Graphics(), nullptr);
    EXPECT_EQ(log.clips.back(), (Rect{2, 2, 4, 4}));  // a new context starts at the surface's clip
    ASSERT_TRUE(c.SetClipRect(-5, 8, 10, 10));
    EXPECT_EQ(log.clips.back(), (Rect{0, 8, 5, 2}));
    const std::size_t count = log.clips.size();
    EXPECT_FALSE(c.SetClipRect(50, 50, 1, 1));
    EXPECT_EQ(log.clips.size(), count);
    // Through the base class too (the clip operation is virtual), and on a same-size Create.
    Surface& base = c;
    ASSERT_TRUE(base.SetClipRect(1, 1, 1, 1));
    EXPECT_EQ(log.clips.back(), (Rect{1, 1, 1, 1}));
    ASSERT_TRUE(c.Create(20, 10, true));
    EXPECT_EQ(log.clips.back(), (Rect{0, 0, 20, 10}));
}

TEST(Surface, WithoutAPlatformPainterThereIsNoContext) {
    // A test that started the platform before this one has installed its painter for good.
    const SurfaceGraphicsMaker installed = GetSurfaceGraphicsMaker();
    SetSurfaceGraphicsMaker(nullptr);
    Surface s = FlatSurface(2, 2, 0);
    s.MakeGdiBacked();
    EXPECT_EQ(s.Graphics(), nullptr);
    SetSurfaceGraphicsMaker(installed);
}
