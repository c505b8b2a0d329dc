/*
 * Checks the rectangle helpers, the monitor lookups and the duration text with fixed numbers. The
 * plain rectangle and duration tests need no setup. The monitor tests replace the desktop's
 * monitors, and in one case the cursor, with fakes held by the platform layer, so the fixture has
 * to take them back after each test.
 */
#include <gtest/gtest.h>

#include <vector>

#include "gui/toolkit/FormatDuration.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "platform/Cursor.h"
#include "platform/Monitors.h"

namespace {

Rect R(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    Rect r;
    r.Set(x, y, w, h);
    return r;
}

// Two side-by-side monitors, the second one lower and taller.
class FakeMonitors : public ::testing::Test {
protected:
    void SetUp() override {
        // As x, y, width, height: the second monitor spans x 1920 to 3200 and y 200 to 1224.
        platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{{0, 0, 1920, 1080}, {1920, 200, 1280, 1024}});
    }
    void TearDown() override {
        // An empty optional ends the faking; an empty list would instead mean a desktop without
        // monitors.
        platform::SetMonitorsForTesting(std::nullopt);
        platform::SetFakeCursorForTesting(false);
    }
};

TEST(Rect, Overlaps) {
    const struct {
        Rect a, b;
        bool overlaps;
    } cases[] = {
        {R(0, 0, 10, 10), R(10, 0, 10, 10), false},  // a shared edge
        {R(0, 0, 10, 10), R(8, 8, 10, 10), true},
        {R(0, 0, 10, 10), R(2, 2, 4, 4), true},      // inside
        {R(0, 0, 30, 10), R(10, -10, 10, 30), false},  // a plus sign: no corner inside the other
        {R(0, 0, 10, 10), R(9, 9, 10, 10), false},   // one pixel: the pulled-in corner lies outside
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RectOverlaps(c.a, c.b), c.overlaps);
        // The answer must not depend on the order: a small rectangle inside a large one contains
        // none of the large one's corners, yet both calls say true.
        EXPECT_EQ(RectOverlaps(c.b, c.a), c.overlaps);
    }
}

TEST(Rect, IntersectAndClip) {
    Rect a = R(0, 0, 10, 10);
    EXPECT_FALSE(RectIntersect(a, R(20, 20, 5, 5)));
    EXPECT_EQ(a, R(0, 0, 10, 10));
    a = R(0, 0, 10, 10);
    EXPECT_TRUE(RectIntersect(a, R(5, -5, 10, 10)));
    // Right edge min(10, 15) = 10 and bottom edge min(10, 5) = 5, from the corner (5, 0).
    EXPECT_EQ(a, R(5, 0, 5, 5));
    a = R(2, 2, 3, 3);
    EXPECT_TRUE(RectIntersect(a, R(0, 0, 10, 10)));
    EXPECT_EQ(a, R(2, 2, 3, 3));
    // Horizontal passes, vertical fails: x is already cut, y is kept.
    a = R(0, 0, 10, 10);
    EXPECT_FALSE(RectIntersect(a, R(5, 20, 10, 10)));
    EXPECT_EQ(a, R(5, 0, 5, 10));
}

TEST(Rect, CenterInTruncatesTowardZero) {
    Rect r = R(0, 0, 5, 5);
    RectCenterIn(r, R(10, 10, 10, 10));
    EXPECT_EQ(r, R(12, 12, 5, 5));
    r = R(0, 0, 15, 15);
    RectCenterIn(r, R(0, 0, 10, 10));
    // (10 - 15) / 2 is -2 in whole numbers; rounding down would give -3.
    EXPECT_EQ(r, R(-2, -2, 15, 15));
}

TEST_F(FakeMonitors, KeepOnMonitorUsesTheMonitorOfTheCentre) {
    Rect wide = R(0, 0, 3000, 100);
    RectKeepOnMonitor(wide);
    // Too wide to fit, it is aligned to the right edge, 1920 - 3000, and sticks out on the left.
    EXPECT_EQ(wide.x, -1080);

    Rect offLeft = R(-50, -20, 200, 100);
    RectKeepOnMonitor(offLeft);
    EXPECT_EQ(offLeft, R(0, 0, 200, 100));

    // Centre on the second monitor: pushed up into it and left of its right edge.
    Rect second = R(3100, 100, 200, 100);
    // The centre (3200, 150) lies just outside, but the second monitor is the nearest. The right
    // edge gives 3200 - 200 = 3000.
    RectKeepOnMonitor(second);
    EXPECT_EQ(second, R(3000, 200, 200, 100));

    Rect tall = R(1950, 300, 100, 2000);
    RectKeepOnMonitor(tall);
    // Too tall to fit, it keeps its bottom on the monitor, as the wide one keeps its right edge.
    EXPECT_EQ(tall, R(1950, 1224 - 2000, 100, 2000));
}

TEST_F(FakeMonitors, MonitorRectsAreTheNearestWholeMonitor) {
    Rect m;
    GetMonitorRectAtPoint(m, 100, 100);
    EXPECT_EQ(m, R(0, 0, 1920, 1080));
    GetMonitorRectAtPoint(m, 2500, 0);  // above the second monitor, nearest to it
    EXPECT_EQ(m, R(1920, 200, 1280, 1024));
    GetMonitorRectAtPoint(m, -500, 500);
    EXPECT_EQ(m, R(0, 0, 1920, 1080));
    GetMonitorRect(m, 1);
    EXPECT_EQ(m, R(1920, 200, 1280, 1024));
    GetMonitorRect(m, 7);  // no such monitor: the primary one
    EXPECT_EQ(m, R(0, 0, 1920, 1080));
    platform::SetFakeCursorForTesting(true, 2000, 900);
    GetMonitorRectAtCursor(m);
    EXPECT_EQ(m, R(1920, 200, 1280, 1024));
    RectMonitorRect(R(1800, 300, 300, 100), m);  // centre (1950, 350)
    EXPECT_EQ(m.x, 1920);
}

TEST_F(FakeMonitors, WithoutMonitorsTheFallbackScreenStandsIn) {
    platform::SetMonitorsForTesting(std::vector<platform::ScreenRect>{});
    Rect m;
    // Neither a point far outside nor an index finds a monitor, and both get the same 1024 x 768.
    GetMonitorRectAtPoint(m, 5000, 5000);
    EXPECT_EQ(m, R(0, 0, 1024, 768));
    GetMonitorRect(m, 0);
    EXPECT_EQ(m, R(0, 0, 1024, 768));
}

TEST(FormatDuration, Texts) {
    // Hours appear from 3600 seconds on and are not turned into days: 360000 / 3600 = 100. Minutes
    // get a leading zero when hours stand before them, and a negative time counts as 0.
    const std::pair<std::int64_t, std::u16string> cases[] = {
        {0, u"0:00"},    {5, u"0:05"},     {59, u"0:59"},         {60, u"1:00"}, {61, u"1:01"},
        {3599, u"59:59"}, {3661, u"1:01:01"}, {360000, u"100:00:00"}, {-3, u"0:00"},
    };
    for (const auto& [seconds, text] : cases) {
        // Starts with a text to show that the result replaces it and is not appended.
        std::u16string out = u"old";
        FormatDuration(out, seconds);
        EXPECT_EQ(out, text) << seconds;
    }
}

}  // namespace
