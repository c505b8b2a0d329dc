/*
 * Checks the parts a player window is built from, without a real desktop: digit text, list icons,
 * volume column, time display, play order icon, picture panel and ticker strip. Elements are
 * created on a shared window from the fixture, then driven by pointer calls on that window or
 * directly, and by ticks that stand in for time. Results are read back as values, alphas or
 * pixels. Small subclasses replace the hooks through which an element would reach the rest of the
 * player, so a test can feed it or record what it asks for.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/skins/DigitText.h"
#include "app/skins/ListIcons.h"
#include "app/skins/PicturePanel.h"
#include "app/skins/PlayOrderIndicator.h"
#include "app/skins/PlayerSkin.h"
#include "app/skins/TickerStrip.h"
#include "app/skins/TimeDisplay.h"
#include "app/skins/VolumeColumn.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/ListRef.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class PlayerElementsTest : public FakeDesktopTest {
protected:
    // The base fixture is set up before the window is touched. The bounds are the main bar's 304 x
    // 68, so element places such as (279, 45) lie inside it.
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window.SetBounds(0, 0, 304, 68);
    }
    GuiWindow window;
};

// A blank 80 x 16 target, transparent black.
Surface Blank() {
    Surface s;
    s.Create(80, 16, true);
    s.Fill(0);
    return s;
}

// Sizes are compared first, which keeps the row reads below inside both surfaces; a different size
// counts as a difference.
bool SamePixels(const Surface& a, const Surface& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
    for (std::int32_t y = 0; y < a.Height(); ++y)
        for (std::int32_t x = 0; x < a.Width(); ++x)
            if (a.Row(y)[x] != b.Row(y)[x]) return false;
    return true;
}

TEST_F(PlayerElementsTest, SkinSheetsHaveTheirCells) {
    EXPECT_GE(Skin::MiniPlayer().Width(), 80);
    EXPECT_GE(Skin::MiniPlayer().Height(), 64);
    EXPECT_GE(Skin::Player().Width(), 128);
    EXPECT_GE(Skin::Player().Height(), 32);
    EXPECT_GE(Skin::NumFont6x8().Width(), 66);
    EXPECT_EQ(Skin::NumFont6x8().Height(), 8);
    EXPECT_GE(Skin::Icon15().Height(), 30);
    EXPECT_FALSE(Skin::NumFont4x5().IsEmpty());
    EXPECT_FALSE(GetDefaultPicture().IsEmpty());
    // One glow cell of 10 x 12 per 6 px of the digit font.
    const Surface& glow = Skin::GlowDigits();
    // The division comes first, so whole cells are counted: a font 66 px wide has 11 cells and
    // needs a glow sheet of 110 px.
    EXPECT_EQ(glow.Width(), Skin::NumFont6x8().Width() / 6 * 10);
    EXPECT_EQ(glow.Height(), 12);
}

TEST_F(PlayerElementsTest, DigitTextWidthsAndPlaces) {
    // Glyphs advance by 7 px and the last one takes 6: "3:05" is 3 * 7 + 6 = 27. "10:05" would be
    // 34, less the 4 px its leading "1" is pulled left, so 30.
    EXPECT_EQ(DigitTextWidth(u"10:05"), 30);
    EXPECT_EQ(DigitTextWidth(u"3:05"), 27);
    EXPECT_EQ(DigitTextWidth(u""), 0);
    // Durations are in milliseconds: 65000 is 65 s, or 1:05, and the hours appear only once they
    // are needed, as in 1:01:01.
    EXPECT_EQ(DurationTextWidth(65000), DigitTextWidth(u"1:05"));
    EXPECT_EQ(DurationTextWidth(3661000), DigitTextWidth(u"1:01:01"));

    // "10:05" starts 4 px left of x, then a glyph cell every 7 px.
    Surface drawn = Blank();
    DrawDigitText(u"10:05", drawn, 10, 4, 255);
    Surface expected = Blank();
    DrawDigitText(u"1", expected, 10, 4, 255);  // a lone "1" starts 4 px left too: at 6
    DrawDigitText(u"0", expected, 13, 4, 255);
    DrawDigitText(u":", expected, 20, 4, 255);
    DrawDigitText(u"0", expected, 27, 4, 255);
    DrawDigitText(u"5", expected, 34, 4, 255);
    EXPECT_TRUE(SamePixels(drawn, expected));
    Surface shifted = Blank();
    DrawDigitText(u"0", shifted, 6, 4, 255);
    Surface plain = Blank();
    DrawDigitText(u"0", plain, 6, 4, 255);
    // The "1" is pulled left to 6, right over the "0" already there, so the comparison covers
    // pixels that are already drawn.
    DrawDigitText(u"1", plain, 10, 4, 0);  // alpha 0 draws nothing
    EXPECT_TRUE(SamePixels(shifted, plain));

    Surface number = Blank();
    DrawNumber(85, number, 10, 4, 255);
    Surface text = Blank();
    DrawDigitText(u"85", text, 10, 4, 255);
    EXPECT_TRUE(SamePixels(number, text));
    Surface duration = Blank();
    DrawDuration(605000, duration, 10, 4, 255);
    Surface tenFive = Blank();
    DrawDigitText(u"10:05", tenFive, 10, 4, 255);
    EXPECT_TRUE(SamePixels(duration, tenFive));
}

TEST_F(PlayerElementsTest, ListIconsComeFromTheSubOrTheKindOfAUserList) {
    ListRef userLocal;
    userLocal.kind = LIST_KIND_LOCAL;
    userLocal.sub = LIST_SUB_USER;
    EXPECT_EQ(ListRefIconIndex(userLocal), 7);
    // Icons are 15 px cells, so index 7 starts at x = 7 * 15 = 105, and index 8 below at 120, both
    // in the second row.
    EXPECT_EQ(ListRefIcon(userLocal).ClipRect(), (Rect{105, 15, 15, 15}));
    ListRef favourites;
    favourites.kind = LIST_KIND_LOCAL;
    favourites.sub = LIST_SUB_FAVORITES;
    EXPECT_EQ(ListRefIconIndex(favourites), 8);
    EXPECT_EQ(ListRefIcon(favourites).ClipRect(), (Rect{120, 15, 15, 15}));
    // A kind past the sheet gives an empty surface, never the previous cell.
    EXPECT_TRUE(ListKindIcon(500).IsEmpty());
}

// A column that records the volume it would set.
class RecordingColumn : public VolumeColumn {
public:
    std::vector<int> applied;

protected:
    // Adding 0.5 before the cast rounds to the nearest percent, so a float just under 0.68 is
    // still recorded as 68. The base is not called; the volume is only noted.
    void ApplyVolume(float volume) override { applied.push_back(static_cast<int>(volume * 100 + 0.5f)); }
};

TEST_F(PlayerElementsTest, VolumeColumnShowsTheVolumeAndFollowsClicksAndDrags) {
    SetVolume(0.85f);
    RecordingColumn column;
    column.SetBounds(9, 9, 23, 50);
    column.Create(&window, VolumeColumn::Variant::kMain);
    EXPECT_EQ(column.Value(), 85);
    EXPECT_EQ(column.Alpha(), 255);

    // A click 10 px from the top of 50 rows sets 80; 12 px down from there sets 68.
    window.MouseMove(9 + 3, 9 + 10);
    // The press carries no position of its own: it goes to the element the last move left hovered,
    // at that place.
    ASSERT_TRUE(column.IsHovered());
    EXPECT_TRUE(window.LButtonDown());
    EXPECT_EQ(column.Value(), 80);
    // A click maps the height to the volume, (50 - 10) / 50 = 80 %, but a drag changes it by one
    // per pixel: 12 px down gives 80 - 12 = 68, not the 56 a click there would set.
    for (int dy = 1; dy <= 12; ++dy) window.MouseMove(9 + 3, 9 + 10 + dy);
    EXPECT_EQ(column.Value(), 68);
    window.MouseMove(9 + 3, 9 + 10 - 100);  // far above: clamped
    EXPECT_EQ(column.Value(), 100);
    window.LButtonUp();
    EXPECT_FALSE(column.IsPressed());
    EXPECT_EQ(column.applied.front(), 80);
    EXPECT_EQ(column.applied.back(), 100);
    EXPECT_EQ(column.NumberAlpha(), 192);

    // Hover reaches a little past the column on every side.
    EXPECT_TRUE(column.MouseMove(-3, -2) || column.IsHovered());
    EXPECT_TRUE(column.IsHovered());
    // Called directly, the column takes coordinates relative to its own corner. Three pixels to
    // the left still hover, four do not.
    column.MouseMove(-4, 10);
    EXPECT_FALSE(column.IsHovered());
    column.MouseMove(23, 51);
    EXPECT_TRUE(column.IsHovered());

    // The number is held for 20 ticks, then fades to the column's own alpha (main variant).
    column.MouseMove(200, 200);
    column.SetTargetAlpha(0);
    column.SetValue(50);
    Ticks(20);
    EXPECT_EQ(column.NumberAlpha(), 192);
    Ticks(20);
    EXPECT_EQ(column.Alpha(), 0);
    EXPECT_EQ(column.NumberAlpha(), 0);
}

TEST_F(PlayerElementsTest, VolumeColumnShowsZeroWhenMuted) {
    SetVolume(0.5f);
    SetMute(true);
    VolumeColumn column;
    column.SetBounds(0, 0, 23, 50);
    column.Create(&window, VolumeColumn::Variant::kMini);
    EXPECT_EQ(column.Value(), 0);
    // Muting leaves the stored volume alone, so 50 comes back once the column reads it again.
    SetMute(false);
    column.Refresh();
    EXPECT_EQ(column.Value(), 50);
}

TEST_F(PlayerElementsTest, TimeDisplayAlignsRightAndFadesTowardItsTarget) {
    TimeDisplay right;
    right.SetBounds(20, 51, 52, 10);
    right.Create(&window, true);
    EXPECT_TRUE(right.SetTime(605000));
    EXPECT_EQ(right.TextOffset(), 52 - 30);
    EXPECT_FALSE(right.SetTime(605000));
    right.SetTime(65000);
    EXPECT_EQ(right.TextOffset(), 52 - DigitTextWidth(u"1:05"));
    right.SetTargetAlpha(40);
    Ticks(2);
    // The alpha moves 16 a tick: 32 after two, then 40 rather than 48, as it stops at the target.
    // Hovering lifts it above that target, by 16 again to 56.
    EXPECT_EQ(right.Alpha(), 32);
    Tick();
    EXPECT_EQ(right.Alpha(), 40);
    right.SetHovered(true);
    Tick();
    EXPECT_EQ(right.Alpha(), 56);
}

class FixedOrder : public PlayOrderIndicator {
public:
    int order = 0;

protected:
    // Lets the test change the order under the indicator, which notices it at its next tick.
    std::int32_t CurrentOrder() const override { return order; }
};

TEST_F(PlayerElementsTest, PlayOrderIndicatorRemakesItsIconWhenTheOrderChanges) {
    FixedOrder indicator;
    indicator.SetBounds(279, 45, 0, 0);
    indicator.Create(&window);
    // The empty size given above is replaced by the indicator's own 20 x 20; only the place is
    // kept.
    EXPECT_EQ(indicator.GetRect(), (Rect{279, 45, 20, 20}));
    Tick();
    EXPECT_EQ(indicator.ShownOrder(), 0);
    indicator.order = 2;
    Tick();
    EXPECT_EQ(indicator.ShownOrder(), 2);
    indicator.SetHoverFade(0);
    // The icon's alpha fits three quarters of what the fade leaves, rounded down: 255 gives 191,
    // 155 gives 116 and 1 gives 0.
    EXPECT_EQ(indicator.IconAlpha(), 191);
    indicator.SetHoverFade(100);
    EXPECT_EQ(indicator.IconAlpha(), 116);
    indicator.SetHoverFade(254);
    EXPECT_EQ(indicator.IconAlpha(), 0);
}

// One solid picture.
class OnePicture : public PanelPictures {
public:
    Surface picture;
    int uses = 0;
    OnePicture() {
        picture.Create(100, 100, false);
        picture.Fill(0xFF20C040u);
    }
    std::size_t PictureCount() override { return 1; }
    // The picture is lent for the length of the callback, and each successful loan is counted, so
    // the tests can tell how often the panel drew from it.
    bool UsePicture(std::size_t index, const std::function<void(const Surface&)>& use) override {
        if (index != 0) return false;
        ++uses;
        use(picture);
        return true;
    }
};

TEST_F(PlayerElementsTest, PicturePanelBlendsInThePictureAndRestartsTheSlideshowEveryFifteenSeconds) {
    OnePicture pictures;
    PicturePanel panel;
    panel.SetBounds(13, 4, 60, 60);
    panel.SetPictures(&pictures);
    panel.Create(&window);
    // The picture lies 2 px inside the panel on each side: 60 - 4 = 56.
    EXPECT_EQ(panel.Shown().Width(), 56);
    EXPECT_EQ(panel.TransitionKind(), PicturePanel::kAfterChange);
    Ticks(25);
    EXPECT_EQ(pictures.uses, 24);
    // After the blend the shown image is the picture's colour (within rounding).
    const std::uint32_t p = panel.Shown().GetPixel(28, 28);
    EXPECT_NEAR(static_cast<int>((p >> 8) & 255), 0xC0, 12);
    Ticks(PicturePanel::kSlideTicks - 25);
    EXPECT_EQ(panel.TickCount(), PicturePanel::kSlideTicks);
    // The count reaches kSlideTicks and wraps on the tick after. With one picture the index stays
    // 0, yet the blend runs again, as a slideshow step.
    Tick();
    EXPECT_EQ(panel.TickCount(), 0);
    EXPECT_EQ(panel.PictureIndex(), 0u);
    EXPECT_EQ(panel.TransitionKind(), PicturePanel::kSlideshow);
    const int before = pictures.uses;
    Ticks(25);
    EXPECT_EQ(pictures.uses, before + 24);
}

TEST_F(PlayerElementsTest, PicturePanelWithoutPicturesShowsThePlaceholder) {
    PicturePanel panel;
    panel.SetBounds(13, 4, 60, 60);
    panel.Create(&window);
    // Taken before any tick, so that the later pixel shows the placeholder has been blended in
    // although no pictures were set.
    const std::uint32_t before = panel.Shown().GetPixel(28, 28);
    Ticks(26);
    EXPECT_NE(panel.Shown().GetPixel(28, 28), before);
    EXPECT_EQ(panel.PictureIndex(), 0u);
}

TEST_F(PlayerElementsTest, TickerStripDrawsTheTitleAboveTheSecondLine) {
    TickerStrip strip;
    strip.SetBounds(78, 6, 216, 42);
    strip.Create(&window, TickerStrip::Variant::kMain);
    strip.BuildStrip();
    ASSERT_EQ(strip.Strip().Width(), 216);
    // Counts the clearly visible pixels (alpha above 40) in rows y0 up to but not including y1.
    // The 42 rows split at 21: title above, second line below.
    const auto glowIn = [&](std::int32_t y0, std::int32_t y1) {
        int n = 0;
        for (std::int32_t y = y0; y < y1; ++y)
            for (std::int32_t x = 0; x < 216; ++x) n += (strip.Strip().GetPixel(x, y) >> 24) > 40;
        return n;
    };
    EXPECT_EQ(glowIn(0, 42), 0);  // no text, no glow
    TickerTexts texts;
    texts.title = u"晴天";
    texts.current = u"周杰伦";
    strip.SetTexts(texts);
    strip.BuildStrip();
    EXPECT_GT(glowIn(0, 21), 20);
    EXPECT_GT(glowIn(21, 42), 20);
    // Nothing is drawn left of the 5 px margin but the glow's spread.
    texts.current.clear();
    strip.SetTexts(texts);
    strip.BuildStrip();
    // The rebuild has to clear the old second line as well. Counting starts at 30, not 21, which
    // leaves room for the title's glow to spread below the middle.
    EXPECT_EQ(glowIn(30, 42), 0);
}

}  // namespace
