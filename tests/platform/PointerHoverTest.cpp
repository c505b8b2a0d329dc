#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Cursor.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/NativeWindowTesting.h"
#include "platform/window/WindowBackend.h"

// Hover under a still pointer, for every window of the program: a press always finds its window
// told that the pointer is at its point, and a refresh makes the window now under the pointer see
// it. On the fake desktop, which, like X11, sends nothing when the pointer does not move.
namespace {

class PointerHoverTest : public ::testing::Test {
protected:
    void SetUp() override { platform::UseFakeWindowsForTesting(true); }
    void TearDown() override { platform::UseFakeWindowsForTesting(false); }

    // A shown window that writes its mouse messages into the log as "move x,y", "leave", "down x,y".
    platform::WindowHandle Window(std::int32_t x, std::int32_t y) {
        const platform::WindowHandle w = platform::CreateNativeWindow(
            {x, y, 100, 100, 0, platform::kNoWindow},
            [this](platform::WindowHandle self, std::uint32_t m, std::uintptr_t,
                   std::intptr_t lParam) -> std::intptr_t {
                const std::string name = std::to_string(self == first_ ? 1 : 2) + " ";
                const std::string at =
                    std::to_string(platform::PointX(lParam)) + "," + std::to_string(platform::PointY(lParam));
                if (m == platform::WM_MOUSEMOVE)
                    log_.push_back(name + "move " + at);
                else if (m == platform::WM_MOUSELEAVE)
                    log_.push_back(name + "leave");
                else if (m == platform::WM_LBUTTONDOWN)
                    log_.push_back(name + "down " + at);
                return 0;
            });
        platform::ShowNativeWindow(w, true);
        return w;
    }
    static void Pump() {
        for (int i = 0; i < 100 && platform::FakeInputPending() > 0; ++i) platform::PumpMessages();
        platform::PumpMessages();
    }

    platform::WindowHandle first_ = platform::kNoWindow;
    std::vector<std::string> log_;
};

TEST_F(PointerHoverTest, APressFindsItsWindowToldWhereThePointerIs) {
    first_ = Window(0, 0);
    platform::FakeMouseMove(30, 40);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(log_, (std::vector<std::string>{"1 move 30,40", "1 down 30,40"}));

    // The desktop reports the pointer leaving at the end of the click's grab although it rests
    // where it was (X11 does); the next press there comes with a move first.
    log_.clear();
    platform::DeliverToWindow(first_, platform::WM_MOUSELEAVE, 0, 0);
    platform::FakeMouseButton(0, true);
    platform::FakeMouseButton(0, false);
    Pump();
    EXPECT_EQ(log_, (std::vector<std::string>{"1 leave", "1 move 30,40", "1 down 30,40"}));

    // A press that happened elsewhere than the last move reported is told where it happened.
    log_.clear();
    platform::FakeMouseButtonAt(0, true, 35, 45);
    platform::FakeMouseButtonAt(0, false, 35, 45);
    Pump();
    EXPECT_EQ(log_, (std::vector<std::string>{"1 move 35,45", "1 down 35,45"}));
}

TEST_F(PointerHoverTest, ARefreshTellsTheWindowNowUnderTheStillPointer) {
    first_ = Window(0, 0);
    const platform::WindowHandle second = Window(200, 0);
    platform::FakeMouseMove(30, 40);
    Pump();
    log_.clear();
    // Nothing moved: the window under the pointer sees it again where it is.
    platform::RefreshPointerHover();
    EXPECT_EQ(log_, (std::vector<std::string>{"1 move 30,40"}));

    // The windows moved under the still pointer: the second one lies under it now.
    log_.clear();
    platform::SetNativeWindowRect(first_, 400, 0, 100, 100);
    platform::SetNativeWindowRect(second, 0, 0, 100, 100);
    platform::RefreshPointerHover();
    EXPECT_EQ(log_, (std::vector<std::string>{"1 leave", "2 move 30,40"}));

    // Over the bare desktop the window left is told so, once.
    log_.clear();
    platform::SetFakeCursorForTesting(true, 700, 700);
    platform::RefreshPointerHover();
    platform::RefreshPointerHover();
    EXPECT_EQ(log_, (std::vector<std::string>{"2 leave"}));
}

}  // namespace
