/*
 * Exercises the image button, push button, check box, busy spinner and label against a fake
 * desktop. Controls are attached to a recording window with Create, mouse events enter through
 * that window or go straight to a control, and ticks are stepped by hand, so that alphas, frames
 * and reported clicks can be compared exactly. Tests that read pixels call OpenWindow first and
 * then Paint, because they look at what reached the native window. The others never create a
 * native window.
 */
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "gui/controls/BusySpinner.h"
#include "gui/controls/CheckBox.h"
#include "gui/controls/ImageButton.h"
#include "gui/controls/Label.h"
#include "gui/controls/PushButton.h"
#include "gui/skin/Skin.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// A window that records what its controls report.
class RecordingWindow : public GuiWindow {
public:
    // Holds the reporting controls in order of arrival, one entry per report, so a repeated click
    // shows up as a repeated pointer. The pointers are not owned and serve only for identity
    // checks.
    std::vector<GuiWidget*> imageClicks, buttonClicks, toggles;
    void OnImageButtonClick(GuiWidget* child) override { imageClicks.push_back(child); }
    void OnButtonClick(GuiWidget* child) override { buttonClicks.push_back(child); }
    void OnCheckBoxToggled(GuiWidget* child) override { toggles.push_back(child); }
};

class ButtonControlsTest : public FakeDesktopTest {
protected:
    void SetUp() override {
        FakeDesktopTest::SetUp();
        window.SetBounds(100, 100, 300, 100);
    }
    // ASSERT_TRUE needs a function returning void, so this helper cannot hand back the result of
    // Create.
    void OpenWindow() { ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup)); }
    // Alphas after each of n ticks.
    template <typename Get>
    std::vector<int> Fade(int n, Get get) {
        std::vector<int> out;
        for (int i = 0; i < n; ++i) {
            // The tick comes before the sample, so the first entry is the value after one tick,
            // not the starting value.
            Tick();
            out.push_back(get());
        }
        return out;
    }

    // A fixture member, so it outlives the controls, which are locals of the test bodies and are
    // destroyed first.
    RecordingWindow window;
};

TEST_F(ButtonControlsTest, ImageButtonFadesInThenTowardHoverAndDownToTheDisabledLevel) {
    ImageButton b;
    Surface& sheet = Skin::Gui15();
    ASSERT_TRUE(sheet.SetClipRect(30, 0, 15, 15));
    b.SetImage(&sheet);
    EXPECT_EQ(b.Source(), (Rect{30, 0, 15, 15}));
    b.SetBounds(10, 10, 15, 15);
    b.Create(&window);
    EXPECT_EQ(b.Alpha(), 0);
    const auto alpha = [&] { return int{b.Alpha()}; };
    // Each tick adds 24: eight ticks reach the normal level, 8 * 24 = 192, and the ninth stays
    // there.
    EXPECT_EQ(Fade(9, alpha), (std::vector<int>{24, 48, 72, 96, 120, 144, 168, 192, 192}));
    window.MouseMove(12, 12);
    EXPECT_TRUE(b.IsHovered());
    // Hovering raises the target to 255. The third step would give 240 + 24 = 264 and is capped.
    EXPECT_EQ(Fade(3, alpha), (std::vector<int>{216, 240, 255}));
    b.Disable();
    Ticks(9);
    // Fading down uses the same step: 255 - 9 * 24 = 39. The tenth tick would give 15, but the
    // disabled level stops it at 16.
    EXPECT_EQ(b.Alpha(), 39);
    Tick();
    EXPECT_EQ(b.Alpha(), 16);
    // Hide drops the alpha; Show starts from the normal level (or full when hovered).
    b.Enable();
    b.Hide();
    EXPECT_EQ(b.Alpha(), 0);
    b.Show();
    // The pointer was last moved to a point over the button, yet the result is 192 and not 255:
    // the hover does not outlast Disable and Hide.
    EXPECT_EQ(b.Alpha(), 192);
    // Destroy leaves it detached; the next Create fades in from 0 again.
    b.Destroy();
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_FALSE(Gui::Ticks().Contains(&b));
    b.Create(&window);
    EXPECT_EQ(b.Alpha(), 0);
}

TEST_F(ButtonControlsTest, ButtonsClickOnReleaseOverThemAndImageButtonsTakeADoubleClickAsASecondClick) {
    ImageButton image;
    PushButton push;
    image.SetBounds(0, 0, 20, 20);
    push.SetBounds(100, 0, 60, 26);
    image.Create(&window);
    push.Create(&window);

    // Pressed, then released outside: unpressed and nothing reported.
    window.MouseMove(5, 5);
    EXPECT_TRUE(window.LButtonDown());
    EXPECT_TRUE(image.IsPressed());
    window.MouseMove(50, 50);
    window.LButtonUp();
    EXPECT_FALSE(image.IsPressed());
    EXPECT_TRUE(window.imageClicks.empty());

    window.MouseMove(5, 5);
    window.LButtonDown();
    window.LButtonUp();
    // The second press of a quick pair arrives as a double click. The image button reports it at
    // once, without another release, which makes two entries. The push button below declines it
    // and keeps its single click.
    EXPECT_TRUE(window.DoubleClick());
    EXPECT_EQ(window.imageClicks, (std::vector<GuiWidget*>{&image, &image}));

    window.MouseMove(120, 10);  // leaves the image button
    window.MouseMove(121, 10);
    EXPECT_TRUE(window.LButtonDown());
    // The push button ends at y = 26, so this release falls outside it and cancels the press.
    window.MouseMove(120, 60);
    window.LButtonUp();
    EXPECT_TRUE(window.buttonClicks.empty());
    window.MouseMove(120, 10);
    window.LButtonDown();
    window.LButtonUp();
    EXPECT_FALSE(window.DoubleClick());
    EXPECT_EQ(window.buttonClicks, (std::vector<GuiWidget*>{&push}));
}

TEST_F(ButtonControlsTest, APressedImageButtonDrawsOnePixelLowerTowardTheActionColour) {
    OpenWindow();
    ImageButton b;
    Surface& sheet = Skin::Gui15();
    ASSERT_TRUE(sheet.SetClipRect(30, 0, 15, 15));
    b.SetImage(&sheet);
    // With the normal level already at 255, hovering cannot change the alpha between the paints
    // being compared. The fade needs 11 ticks at 24 each, so the 12 below complete it.
    b.SetNormalAlpha(255);
    // Two rows taller than the 15-row image, which leaves room for the pressed image to move down.
    b.SetBounds(10, 10, 15, 17);
    b.Create(&window);
    Ticks(12);
    ASSERT_EQ(b.Alpha(), 255);
    // Finds the topmost row of the button's rectangle holding a pixel unlike the window body,
    // sampled at (0, 0). Returns -1 if nothing was drawn, which the ASSERT_GE below rules out
    // before rows are compared.
    const auto firstRow = [&] {
        const std::uint32_t body = PixelAt(window.Hwnd(), 0, 0);
        for (std::int32_t y = 10; y < 27; ++y)
            for (std::int32_t x = 10; x < 25; ++x)
                if (PixelAt(window.Hwnd(), x, y) != body) return y;
        return -1;
    };
    window.Paint();
    const std::int32_t up = firstRow();
    ASSERT_GE(up, 10);
    window.MouseMove(15, 15);
    ASSERT_TRUE(window.LButtonDown());
    window.Paint();
    EXPECT_EQ(firstRow(), up + 1);
    window.LButtonUp();
    window.Paint();
    EXPECT_EQ(firstRow(), up);
}

TEST_F(ButtonControlsTest, PushButtonGeometryBorderAndHoverFade) {
    PushButton tall, narrow;
    tall.SetBounds(5, 10, 80, 40);
    tall.Create(&window);
    // The height is fixed at 26 and centred in the 40 asked for: 10 + (40 - 26) / 2 = 17.
    EXPECT_EQ(tall.GetRect(), (Rect{5, 17, 80, 26}));
    narrow.SetBounds(200, 0, 10, 26);
    narrow.Create(&window);
    EXPECT_EQ(narrow.GetWidth(), 25);

    // The one-pixel border does not count as the button.
    EXPECT_FALSE(tall.MouseMove(0, 5));
    EXPECT_TRUE(tall.MouseMove(1, 1));
    // The result tells whether the hover changed, not whether the point is inside. Column 79 is
    // border, so this move leaves the button and returns true, while the next one starts and ends
    // outside and returns false.
    EXPECT_TRUE(tall.MouseMove(79, 5));
    EXPECT_FALSE(tall.IsHovered());
    EXPECT_FALSE(tall.MouseMove(40, 25));

    const auto alpha = [&] { return int{tall.HoverAlpha()}; };
    // The values fit a step of (target + 64 - alpha) / 8, rounded down and capped at the target.
    // Toward 192: 256 / 8 = 32, then 224 / 8 = 28 gives 60. Toward 255 from 192: 127 / 8 gives 15,
    // hence 207.
    EXPECT_EQ(Fade(12, alpha), (std::vector<int>{32, 60, 84, 105, 123, 139, 153, 165, 176, 186, 192, 192}));
    tall.MouseMove(40, 10);
    EXPECT_EQ(Fade(6, alpha), (std::vector<int>{207, 221, 233, 243, 252, 255}));

    tall.SetCaption(u"确定");
    EXPECT_EQ(std::u16string(tall.Caption()), u"确定");
    tall.SetCaption(nullptr);
    EXPECT_EQ(tall.Caption(), nullptr);
}

TEST_F(ButtonControlsTest, CheckBoxTogglesOnThePressAndAnEmptyCaptionSetsTheWidthOnce) {
    CheckBox box;
    box.SetBounds(10, 50, 100, 30);
    box.Create(&window);
    EXPECT_EQ(box.GetHeight(), 19);
    EXPECT_FALSE(Gui::Ticks().Contains(&box));
    box.SetCaption(nullptr);
    box.SetCaption(nullptr);
    EXPECT_EQ(box.GetWidth(), 20);
    box.SetCaption(u"随机播放");
    EXPECT_GT(box.GetWidth(), 22);

    window.MouseMove(15, 55);
    // The toggle happens on the press itself, so no release is sent before the checks.
    EXPECT_FALSE(window.LButtonDown());  // no capture
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(window.toggles, (std::vector<GuiWidget*>{&box}));
    window.MouseMove(200, 90);
    EXPECT_FALSE(window.LButtonDown());
    EXPECT_TRUE(box.IsChecked());
    EXPECT_EQ(window.toggles.size(), 1u);
}

TEST_F(ButtonControlsTest, ACheckBoxWithoutCaptionDrawsOnlyItsBoxAndItsMarkWhenChecked) {
    OpenWindow();
    CheckBox box;
    box.SetBounds(10, 10, 100, 19);
    box.Create(&window);
    box.SetWidth(100);  // wider than its box: the caption's place stays empty
    window.Paint();
    const std::uint32_t body = PixelAt(window.Hwnd(), 200, 80);
    // Counts pixels unlike the body in columns x0 up to but not including x1, over the box's 19
    // rows.
    const auto changed = [&](std::int32_t x0, std::int32_t x1) {
        int n = 0;
        for (std::int32_t y = 10; y < 29; ++y)
            for (std::int32_t x = x0; x < x1; ++x) n += PixelAt(window.Hwnd(), x, y) != body;
        return n;
    };
    EXPECT_GT(changed(10, 25), 0);
    EXPECT_EQ(changed(30, 110), 0);
    const std::vector<std::uint32_t> unchecked = State(window.Hwnd()).pixels;
    box.SetChecked(true);
    window.Paint();
    const std::vector<std::uint32_t> checked = State(window.Hwnd()).pixels;
    int marked = 0;
    for (std::size_t i = 0; i < checked.size(); ++i) marked += checked[i] != unchecked[i];
    EXPECT_GT(marked, 10);
    box.SetCaption(u"歌词");
    window.Paint();
    EXPECT_GT(changed(30, 110), 0);
}

TEST_F(ButtonControlsTest, SpinnerIntensitiesSizesAndFrames) {
    // The ring holds the values 0 to 31 and each of the 8 cells sums four neighbours: 0 + 1 + 2 +
    // 3 = 6, up to 28 + 29 + 30 + 31 = 118.
    EXPECT_EQ(BusySpinner::CellIntensities(0), (std::array<std::uint8_t, 8>{6, 22, 38, 54, 70, 86, 102, 118}));
    // Four ticks later the head has moved one cell on.
    EXPECT_EQ(BusySpinner::CellIntensities(4), (std::array<std::uint8_t, 8>{118, 6, 22, 38, 54, 70, 86, 102}));
    // In between, the tail of the ring wraps onto the first cell; the sum stays 0 + 1 + ... + 31.
    const auto mid = BusySpinner::CellIntensities(1);
    // One frame on, the first cell sums 31 + 0 + 1 + 2 = 34 and the second 3 + 4 + 5 + 6 = 18.
    EXPECT_EQ(mid, (std::array<std::uint8_t, 8>{34, 18, 34, 50, 66, 82, 98, 114}));
    int sum = 0;
    for (auto v : mid) sum += v;
    EXPECT_EQ(sum, 496);

    BusySpinner odd;
    // A refused size leaves the spinner without a parent and without ticks.
    EXPECT_FALSE(odd.Create(15, &window));
    EXPECT_EQ(odd.Parent(), nullptr);
    EXPECT_FALSE(Gui::Ticks().Contains(&odd));

    BusySpinner spinner;
    spinner.SetBounds(33, 24, 0, 0);
    ASSERT_TRUE(spinner.Create(20, &window));
    EXPECT_EQ(spinner.GetRect(), (Rect{33, 24, 20, 20}));
    Ticks(3);
    EXPECT_EQ(spinner.Frame(), 3);
    spinner.Hide();
    Ticks(3);
    EXPECT_EQ(spinner.Frame(), 3);  // a hidden spinner stands still
    spinner.Show();
    spinner.SetFrame(31);
    Tick();
    // Frames run from 0 to 31 and wrap, matching the 32 values of the ring.
    EXPECT_EQ(spinner.Frame(), 0);
}

TEST_F(ButtonControlsTest, SpinnerPaintsItsBrightestDotInTheTextColour) {
    OpenWindow();
    BusySpinner spinner;
    spinner.SetBounds(40, 40, 0, 0);
    ASSERT_TRUE(spinner.Create(20, &window));
    spinner.SetFrame(0);
    window.Paint();
    // Frame 0: the last cell (lower left dot) is the brightest, the first (left) the faintest.
    Surface& loading = Skin::Loading();
    ASSERT_FALSE(loading.IsEmpty());
    std::uint32_t brightest = 0, faintest = 0;
    const std::uint32_t body = PixelAt(window.Hwnd(), 0, 0);
    for (std::int32_t y = 0; y < 20; ++y)
        for (std::int32_t x = 0; x < 20; ++x) {
            // The cells lie side by side in the sheet, 20 pixels wide, so the last one starts at x
            // = 140. Only fully opaque pixels count, since a soft edge would mix in the body
            // colour.
            if ((loading.GetPixel(7 * 20 + x, y) >> 24) == 255) brightest = PixelAt(window.Hwnd(), 40 + x, 40 + y);
            if ((loading.GetPixel(x, y) >> 24) == 255) faintest = PixelAt(window.Hwnd(), 40 + x, 40 + y);
        }
    // Sums the differences from the body over the three colour bytes and ignores the top byte.
    const auto distance = [&](std::uint32_t p) {
        int d = 0;
        for (int s = 0; s < 24; s += 8) d += std::abs(int((p >> s) & 255) - int((body >> s) & 255));
        return d;
    };
    // The intensities are 118 and 6, a ratio of nearly 20, so a factor of 4 leaves ample room for
    // rounding.
    EXPECT_GT(distance(brightest), distance(faintest) * 4);
    EXPECT_GT(distance(faintest), 0);
}

TEST_F(ButtonControlsTest, LabelPaintsItsTextInsideItsRectangleOnly) {
    OpenWindow();
    Label label;
    label.SetBounds(10, 10, 60, 20);
    label.SetColor(0xFFFF0000u);
    label.SetText(u"播放列表播放列表播放列表");
    label.Create(&window);
    window.Paint();
    int red = 0, outside = 0;
    const platform::FakeWindowState s = State(window.Hwnd());
    for (std::int32_t y = 0; y < s.rect.h; ++y)
        for (std::int32_t x = 0; x < s.rect.w; ++x) {
            const std::uint32_t p = s.pixels[static_cast<std::size_t>(y) * s.rect.w + x];
            // The thresholds accept strong red only, so faint blended glyph edges are not counted.
            const bool isRed = ((p >> 16) & 255) > 160 && ((p >> 8) & 255) < 100;
            if (!isRed) continue;
            ++red;
            if (x < 10 || x >= 70 || y < 10 || y >= 30) ++outside;
        }
    // Guards the check below, which would also hold if no text had been drawn.
    EXPECT_GT(red, 20);
    EXPECT_EQ(outside, 0);
}

}  // namespace
