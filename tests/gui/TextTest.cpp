/*
 * Checks creating fonts, measuring and drawing text, and the toolkit's font cache, first against a
 * fake text backend and then against Qt's real fonts. With the fake, advances are fixed and each
 * draw is recorded with its text, colour, box and clip, so exact values can be compared. The real
 * fonts are held to ranges and to the pixels they leave in the canvas rows.
 */
#include <gtest/gtest.h>

#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/TextDrawing.h"
#include "platform/Application.h"
#include "platform/TextRenderer.h"
#include "tests/support/OffscreenGui.h"

namespace {

class FakeText : public ::testing::Test {
protected:
    // The listed family is one the fake reports as missing, which lets a test make font creation
    // fail.
    void SetUp() override {
        platform::UseFakeTextForTesting(true, {"Missing Sans"});
        StartGdiplus();
    }
    void TearDown() override {
        // The fake is a global switch; left on, it would also answer the QtText test, which needs
        // the real fonts.
        platform::UseFakeTextForTesting(false);
        FreeGuiFonts();
    }
};

// At 12 px a Latin letter advances 6 and a Chinese character 12, so the mixed text is 2 x 12 + 2 x
// 6 = 36. The box takes the widest line (6 x 6 = 36) and 15 px of height for each of the two
// lines.
TEST_F(FakeText, MeasuringUsesFixedAdvances) {
    GuiFont font;
    ASSERT_TRUE(CreateGuiFont("Any Family", 12, false, platform::kTextHintAntiAlias, font));
    EXPECT_EQ(MeasureTextWidth(font, u""), 0.0f);
    EXPECT_EQ(MeasureTextWidth(font, u"abcd"), 24.0f);
    EXPECT_EQ(MeasureTextWidth(font, u"音乐ab"), 36.0f);
    platform::TextBox box;
    ASSERT_TRUE(MeasureString(3, 4, nullptr, u"ab\nabcdef", font, box));
    EXPECT_EQ(box.x, 3.0f);
    EXPECT_EQ(box.w, 36.0f);
    EXPECT_EQ(box.h, 30.0f);
}

TEST_F(FakeText, AMissingFamilyLeavesTheRecordEmptyAndMeasuresNothing) {
    GuiFont font;
    ASSERT_TRUE(CreateGuiFont("Any Family", 12, false, 0, font));
    // The record already holds a font here: a failed creation must clear it, not leave the old one
    // in use.
    EXPECT_FALSE(CreateGuiFont("Missing Sans", 12, true, 0, font));
    EXPECT_FALSE(font.IsMade());
    EXPECT_EQ(MeasureTextWidth(font, u"abc"), 0.0f);
    platform::TextBox box;
    EXPECT_FALSE(MeasureString(1, 1, nullptr, u"abc", font, box));
}

TEST_F(FakeText, DrawTextUsesTheCurrentColourAndTheCanvasClip) {
    GuiFont font;
    ASSERT_TRUE(CreateGuiFont("Any Family", 14, true, 0, font));
    Canvas canvas;
    canvas.MakeGdiBacked();
    ASSERT_TRUE(canvas.Create(100, 40, false));
    canvas.SetColor(0x80FF0000u);
    ASSERT_TRUE(canvas.SetClipRect(10, 5, 50, 20));
    DrawText(canvas, font, u"播放", Rect{2, 3, 80, 30});
    const auto draws = platform::TakeFakeTextDrawsForTesting();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].text, u"播放");
    EXPECT_EQ(draws[0].argb, 0x80FF0000u);
    // The box arrives uncut although it reaches outside the clip on both sides; the clip travels
    // beside it.
    EXPECT_EQ(draws[0].box.x, 2.0f);
    EXPECT_EQ(draws[0].box.w, 80.0f);
    EXPECT_EQ(draws[0].clip.x, 10);
    EXPECT_EQ(draws[0].clip.w, 50);
    EXPECT_TRUE(draws[0].bold);
}

// Each call lacks one thing: a context, text, width or a made font. One that got through would
// show up in the record.
TEST_F(FakeText, NothingIsDrawnWithoutAContextTextOrRoom) {
    GuiFont font;
    ASSERT_TRUE(CreateGuiFont("Any Family", 12, false, 0, font));
    Surface memory;  // not GDI-backed: no drawing context
    ASSERT_TRUE(memory.Create(10, 10, false));
    DrawText(memory, font, u"x", Rect{0, 0, 10, 10});
    Canvas canvas;
    canvas.MakeGdiBacked();
    ASSERT_TRUE(canvas.Create(10, 10, false));
    DrawText(canvas, font, u"", Rect{0, 0, 10, 10});
    DrawText(canvas, font, u"x", Rect{0, 0, 0, 10});
    DrawText(canvas, GuiFont{}, u"x", Rect{0, 0, 10, 10});
    EXPECT_TRUE(platform::TakeFakeTextDrawsForTesting().empty());
}

TEST_F(FakeText, TheFontCacheMakesFontsOnlyWhileTheToolkitRuns) {
    // The toolkit may still be running from an earlier test, so the check starts from a known
    // stopped state.
    Gui::Shutdown();
    EXPECT_FALSE(GetGuiFont(kGuiFontNormal).IsMade());
    Gui::Start();
    EXPECT_TRUE(GetGuiFont(kGuiFontNormal).IsMade());
    EXPECT_EQ(GetGuiFont(kGuiFontBold).font->PixelSize(), 12.0f);
    EXPECT_TRUE(GetGuiFont(kGuiFontBold).font->IsBold());
    EXPECT_EQ(GetGuiFont(kGuiFontLarge).font->PixelSize(), 14.0f);
    Gui::Shutdown();
    EXPECT_FALSE(GetGuiFont(kGuiFontNormal).IsMade());
}

TEST_F(FakeText, TheFallbackFamilyStandsInForAMissingOne) {
    platform::UseFakeTextForTesting(true, {kGuiFontFamily});
    Gui::Start();
    EXPECT_TRUE(GetGuiFont(kGuiFontNormal).IsMade());
    // Stopping drops the font made from the fallback, so the next start has to look up both
    // families again.
    Gui::Shutdown();
    platform::UseFakeTextForTesting(true, {kGuiFontFamily, kGuiFontFallbackFamily});
    Gui::Start();
    EXPECT_FALSE(GetGuiFont(kGuiFontNormal).IsMade());
    Gui::Shutdown();
}

// The real font system, on Qt's offscreen platform.
TEST(QtText, MeasuresAndDrawsLatinAndChineseIntoTheRows) {
    // Qt needs its application object before fonts can be used.
    ASSERT_TRUE(EnsureOffscreenGuiApplication());
    StartGdiplus();
    GuiFont font;
    ASSERT_TRUE(CreateGuiFont(kGuiFontFamily, 12, false, platform::kTextHintClearTypeGridFit, font))
        << "fonts-wqy-microhei is not installed";
    const float latin = MeasureTextWidth(font, u"Hello");
    const float chinese = MeasureTextWidth(font, u"音乐列表");
    EXPECT_GT(latin, 15.0f);
    EXPECT_LT(latin, 45.0f);
    EXPECT_GT(chinese, 40.0f);  // four full-width characters of 12 px
    EXPECT_LT(chinese, 56.0f);
    EXPECT_EQ(MeasureTextWidth(font, u""), 0.0f);

    Canvas canvas;
    canvas.MakeGdiBacked();
    ASSERT_TRUE(canvas.Create(80, 20, false));
    // Black leaves every blue byte at 0, so any bright one found later comes from the white text.
    canvas.Fill(0xFF000000u);
    canvas.SetColor(0xFFFFFFFFu);
    // Six characters of about 12 px run to roughly 72 px, well past column 40, so only the clip
    // keeps the right half black.
    ASSERT_TRUE(canvas.SetClipRect(0, 0, 40, 20));
    DrawText(canvas, font, u"音乐音乐音乐", Rect{0, 0, 80, 20});
    int lit = 0, litOutsideClip = 0;
    for (std::int32_t y = 0; y < 20; ++y) {
        for (std::int32_t x = 0; x < 80; ++x) {
            if ((canvas.Row(y)[x] & 0xFF) > 0x80) (x < 40 ? lit : litOutsideClip)++;
        }
    }
    EXPECT_GT(lit, 20);
    EXPECT_EQ(litOutsideClip, 0);
    // The font is released while the Qt application it depends on still exists.
    font.Free();
    platform::ShutdownGuiApplication();
}

}  // namespace
