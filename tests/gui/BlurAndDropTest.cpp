/*
 * Runs real window objects against a fake desktop and checks what reached it. The blur tests
 * create windows, flip the theme switch or desktop composition, and read back the blur state the
 * desktop holds for each window handle. The drop tests send drag steps at screen points and
 * compare the returned effect with the calls the window logged. Bounds and the drop setting are
 * given before Create, and the handle is looked up only after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/windows/Blur.h"
#include "gui/windows/DockingWindow.h"
#include "gui/windows/FramedWindow.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

class BlurTest : public FakeDesktopTest {};

TEST_F(BlurTest, TheThemeSwitchTurnsTheBlurOfEveryDockingWindowOffAndOn) {
    DockingWindow a, b;
    a.SetBounds(100, 100, 200, 60);
    b.SetBounds(400, 100, 200, 30);
    ASSERT_TRUE(a.Create(false));
    ASSERT_TRUE(b.Create(false));
    Ticks(12);
    ASSERT_TRUE(State(a.Hwnd()).blurOn);
    // The region is the round rectangle inside the frame: (2, 2) to (w - 1, h - 1).
    const auto region = State(a.Hwnd()).blurRegion;
    ASSERT_FALSE(region.empty());
    // Window a is 60 high, so the rows start at y 2 and the last one ends at 60 - 1 = 59.
    EXPECT_EQ(region.front().y, 2);
    EXPECT_EQ(region.back().y + region.back().h, 59);
    Theme::SetVistaAero(false);
    // Neither window is passed in, so the call has to find both by itself.
    Aero::ApplyToAll();
    EXPECT_FALSE(State(a.Hwnd()).blurOn);
    EXPECT_FALSE(State(b.Hwnd()).blurOn);
    Theme::SetVistaAero(true);
    Aero::ApplyToAll();
    EXPECT_TRUE(State(a.Hwnd()).blurOn);
    // The region was copied before the switch went off, so this shows that the same shape comes
    // back.
    EXPECT_EQ(State(a.Hwnd()).blurRegion, region);
    EXPECT_TRUE(State(b.Hwnd()).blurOn);
}

TEST_F(BlurTest, AWindowWithoutBlurIsNeverBlurred) {
    GuiWindow w;
    w.SetBounds(100, 100, 50, 50);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup | kCreateLayered));
    EXPECT_FALSE(BlurList::Contains(&w));
    // Asks directly first, then through a composition change. Counting calls is stricter than
    // testing blurOn, since even a request to turn blur off would show.
    Aero::ApplyBlurBehind(w);
    platform::SetFakeComposition(false);
    platform::SetFakeComposition(true);
    EXPECT_EQ(State(w.Hwnd()).blurCalls, 0u);
}

TEST_F(BlurTest, WithoutCompositionNoBlurIsAskedFor) {
    platform::SetFakeComposition(false);
    DockingWindow d;
    d.SetBounds(100, 100, 200, 60);
    ASSERT_TRUE(d.Create(false));
    Ticks(12);
    EXPECT_EQ(State(d.Hwnd()).blurCalls, 0u);
    // The window is drawn opaque instead: its body is not see-through.
    EXPECT_EQ(AlphaAt(d.Hwnd(), 100, 30), 255u);
    // When the desktop starts composing, the blur follows at once.
    platform::SetFakeComposition(true);
    // No ticks run in between, so the blur has to be applied within the composition change itself.
    EXPECT_TRUE(State(d.Hwnd()).blurOn);
}

TEST_F(BlurTest, TheCaptionBarIsBlurredAndTheBordersAreNot) {
    FramedWindow f;
    f.SetBounds(300, 300, 200, 150);
    ASSERT_TRUE(f.Create(platform::kNoWindow));
    Ticks(12);
    EXPECT_TRUE(BlurList::Contains(&f.Frame(0)));
    EXPECT_FALSE(BlurList::Contains(&f.Frame(1)));
    EXPECT_FALSE(BlurList::Contains(&f));
    EXPECT_TRUE(State(f.Frame(0).Hwnd()).blurOn);
    f.Destroy();
    // The frame object outlives its window, so its address can still be looked up; Destroy must
    // have taken it off the list.
    EXPECT_FALSE(BlurList::Contains(&f.Frame(0)));
}

// A window that takes dropped files and records the points.
class DropWindow : public GuiWindow {
public:
    std::vector<std::string> log;
    std::vector<std::string> dropped;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t, std::uint32_t& effect) override {
        log.push_back("enter " + std::to_string(x) + "," + std::to_string(y));
        effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
    }
    // No drag data arrives here, only the point and keys. Shift changes the effect, so a test can
    // tell this answer from the one DragEnter gave.
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override {
        log.push_back("over " + std::to_string(x) + "," + std::to_string(y));
        effect = (keys & platform::MK_SHIFT) ? platform::DROPEFFECT_MOVE : platform::DROPEFFECT_COPY;
    }
    void DragLeave() override { log.push_back("leave"); }
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t, std::uint32_t& effect) override {
        log.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
        dropped = data.paths;
        effect = platform::DROPEFFECT_COPY;
    }
};

class DropTest : public FakeDesktopTest {};

TEST_F(DropTest, DragPointsArriveInClientCoordinates) {
    DropWindow w;
    w.EnableDropTarget();
    w.SetBounds(400, 250, 300, 200);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    ASSERT_NE(w.GetDropTarget(), nullptr);
    const std::vector<std::string> files{"/music/一.mp3", "/music/two.flac"};
    // Screen (500, 300) less the window corner (400, 250) gives the logged (100, 50); likewise
    // (510, 320) gives (110, 70).
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, files), platform::DROPEFFECT_COPY);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Over, 510, 320, platform::MK_SHIFT, files), platform::DROPEFFECT_MOVE);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Drop, 510, 320, 0, files), platform::DROPEFFECT_COPY);
    // The whole log is compared, so a stray "leave" after the drop would fail.
    EXPECT_EQ(w.log, (std::vector<std::string>{"enter 100,50", "over 110,70", "drop 110,70"}));
    EXPECT_EQ(w.dropped, files);
    // Leaving the window on the way out.
    platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, files);
    // The point (100, 100) lies outside the window, so an Over step reaches it as a leave, with no
    // effect.
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Over, 100, 100, 0, files), platform::DROPEFFECT_NONE);
    EXPECT_EQ(w.log.back(), "leave");
}

TEST_F(DropTest, AWindowWithoutDropsRefusesDraggedFiles) {
    DropWindow w;
    w.SetBounds(400, 250, 300, 200);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    EXPECT_EQ(w.GetDropTarget(), nullptr);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, {"/a.mp3"}), platform::DROPEFFECT_NONE);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Drop, 500, 300, 0, {"/a.mp3"}), platform::DROPEFFECT_NONE);
    // This class would accept the files, so the empty log shows that its handlers were not
    // reached.
    EXPECT_TRUE(w.log.empty());
}

TEST_F(DropTest, TheDefaultWindowAcceptsNothing) {
    GuiWindow w;
    // With the target enabled, the refusal has to come from GuiWindow's own handling.
    w.EnableDropTarget();
    w.SetBounds(400, 250, 300, 200);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, {"/a.mp3"}), platform::DROPEFFECT_NONE);
}

TEST_F(DropTest, DestroyingLeavesNoTargetAndCreatingAgainMakesANewOne) {
    DropWindow w;
    w.EnableDropTarget();
    w.SetBounds(400, 250, 300, 200);
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    w.Destroy();
    EXPECT_EQ(w.GetDropTarget(), nullptr);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, {"/a.mp3"}), platform::DROPEFFECT_NONE);
    // EnableDropTarget is not called again: the setting outlives Destroy, though the target does
    // not.
    ASSERT_TRUE(w.Create(platform::kNoWindow, false, kCreatePopup));
    ASSERT_NE(w.GetDropTarget(), nullptr);
    EXPECT_EQ(w.GetDropTarget()->Owner(), &w);
    EXPECT_EQ(platform::FakeDrag(platform::FakeDragStep::Enter, 500, 300, 0, {"/a.mp3"}), platform::DROPEFFECT_COPY);
}

}  // namespace
