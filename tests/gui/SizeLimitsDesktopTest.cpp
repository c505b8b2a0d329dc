#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/DockingWindow.h"
#include "gui/windows/FramedWindow.h"
#include "gui/windows/GuiWindow.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ToolkitDesktopTest.h"

// How the window manager may size the toolkit's windows, on a real X desktop (Xvfb, openbox,
// xcompmgr): its own resizing (Alt and the right button dragged) and maximising bypass the
// windows' edges, so a window of a fixed size must say so in its size hints, and a resizable one
// must give its track sizes, and a side that no edge drags keeps its length. The program's own
// resizing of a fixed window still goes through; a maximise or a fullscreen is undone.
namespace {

class PlainWindow : public GuiWindow {};

class BarWindow : public DockingWindow {};

class SizeLimitsDesktopTest : public ToolkitDesktopTest {
protected:
    SizeLimitsDesktopTest() : ToolkitDesktopTest({"xprop"}) {}

    std::string Property(const GuiWindow& w, const std::string& name) const {
        std::string out;
        RunPumping({"xprop", "-id", std::to_string(platform::GetNativeWindowSystemId(w.Hwnd())), name}, &out);
        return out;
    }
    static bool Has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    static std::string Size(std::int32_t w, std::int32_t h) {
        return std::to_string(w) + " by " + std::to_string(h);
    }
    // What the desktop holds of the window's size now.
    static Rect DesktopRect(const GuiWindow& w) {
        platform::ScreenRect r;
        platform::GetNativeWindowRect(w.Hwnd(), r);
        return {r.x, r.y, r.w, r.h};
    }
    // Alt and the right button dragged from the lower right quarter of the window by (dx, dy):
    // openbox's resize.
    bool AltRightDrag(const GuiWindow& w, std::int32_t dx, std::int32_t dy) const {
        const std::int32_t x = w.GetX() + w.GetWidth() * 3 / 4, y = w.GetY() + w.GetHeight() * 3 / 4;
        const auto at = [](std::int32_t px, std::int32_t py) {
            return std::to_string(px) + " " + std::to_string(py);
        };
        return Drive("mousemove " + at(x, y) + " keydown alt mousedown 3 sleep 0.1 mousemove " +
                     at(x + dx / 4, y + dy / 4) + " sleep 0.1 mousemove " + at(x + dx, y + dy) +
                     " sleep 0.2 mouseup 3 keyup alt");
    }
    // The fixed window's hints: its size as least and greatest. Read until they say so (bounded):
    // the program's last change of them may still wait in its connection's buffer while xprop,
    // another client, reads.
    void ExpectFixedHints(const GuiWindow& w, const char* name) {
        const std::string size = Size(w.GetWidth(), w.GetHeight());
        std::string hints;
        PumpUntil([&] {
            hints = Property(w, "WM_NORMAL_HINTS");
            return Has(hints, "minimum size: " + size) && Has(hints, "maximum size: " + size);
        });
        EXPECT_TRUE(Has(hints, "minimum size: " + size)) << name << ": " << hints;
        EXPECT_TRUE(Has(hints, "maximum size: " + size)) << name << ": " << hints;
    }
    // And the window manager, which manages it, offers neither resizing nor maximising.
    void ExpectFixed(const GuiWindow& w, const char* name) {
        ExpectFixedHints(w, name);
        const std::string actions = Property(w, "_NET_WM_ALLOWED_ACTIONS");
        EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MOVE")) << name << ": " << actions;
        EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_RESIZE")) << name << ": " << actions;
        EXPECT_FALSE(Has(actions, "_NET_WM_ACTION_MAXIMIZE")) << name << ": " << actions;
    }
};

TEST_F(SizeLimitsDesktopTest, FixedWindowsKeepTheirSizeAndResizableOnesTheirLimits) {
    // A plain window and a framed tool window without edges, and a bar resizable in width only.
    PlainWindow plain;
    plain.SetBounds(40, 60, 200, 100);
    ASSERT_TRUE(plain.Create(platform::kNoWindow, false, kCreatePopup));
    FramedWindow framed;
    framed.SetResizeEdges(kEdgeNone);
    framed.SetBounds(300, 60, 300, 200);
    ASSERT_TRUE(framed.Create(platform::kNoWindow));
    BarWindow bar;
    bar.SetResizeEdges(kEdgeLeft | kEdgeRight);
    bar.SetMinSize(200, 40);
    bar.SetMaxSize(500, 40);
    bar.SetBounds(40, 400, 300, 40);
    ASSERT_TRUE(bar.Create(false));
    ASSERT_TRUE(
        PumpUntil([&] { return Viewable(plain.Hwnd()) && Viewable(framed.Hwnd()) && Viewable(bar.Hwnd()); }));
    Settle();

    // The program resizes its fixed window: the desktop takes the new size (the hints let it in
    // before the window asks, and hold it after).
    plain.SetBounds(40, 60, 240, 130);
    ASSERT_TRUE(PumpUntil([&] { return DesktopRect(plain).w == 240 && DesktopRect(plain).h == 130; }));

    ExpectFixed(plain, "plain");
    ExpectFixed(framed, "framed");
    // A caption strip is the program's own to stack: the window manager neither manages it nor
    // offers anything for it.
    ExpectFixedHints(framed.Frame(0), "caption");
    EXPECT_TRUE(Has(Property(framed.Frame(0), "_NET_WM_ALLOWED_ACTIONS"), "not found"));
    const std::string barHints = Property(bar, "WM_NORMAL_HINTS");
    EXPECT_TRUE(Has(barHints, "minimum size: 200 by 40")) << barHints;
    EXPECT_TRUE(Has(barHints, "maximum size: 500 by 40")) << barHints;
    EXPECT_TRUE(Has(Property(bar, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_RESIZE"));

    // The fixed windows stay as they are under the window manager's resize; the bar, dragged
    // last (the window manager handles the drags in order), grows to its greatest width only.
    ASSERT_TRUE(AltRightDrag(plain, 100, 100));
    ASSERT_TRUE(AltRightDrag(framed, 100, 100));
    ASSERT_TRUE(AltRightDrag(bar, 400, 100));
    ASSERT_TRUE(PumpUntil([&] { return bar.GetWidth() != 300; })) << bar.GetWidth();
    EXPECT_EQ(bar.GetWidth(), 500);
    EXPECT_EQ(bar.GetHeight(), 40);
    const Rect barRect = DesktopRect(bar);
    EXPECT_EQ(barRect.w, 500);
    EXPECT_EQ(barRect.h, 40);
    for (const auto& [window, w, h] :
         {std::tuple<const GuiWindow*, std::int32_t, std::int32_t>{&plain, 240, 130}, {&framed, 300, 200}}) {
        const Rect r = DesktopRect(*window);
        EXPECT_EQ(r.w, w);
        EXPECT_EQ(r.h, h);
        EXPECT_EQ(window->GetWidth(), w);
        EXPECT_EQ(window->GetHeight(), h);
    }
    framed.Destroy();
    bar.Destroy();
    plain.Destroy();
}

// The information browser's kind of window, resizable at its top and bottom edges only: the
// window manager's resize changes its height and leaves its width.
TEST_F(SizeLimitsDesktopTest, ASideThatNoEdgeDragsKeepsItsLength) {
    PlainWindow tall;
    tall.SetResizeEdges(kEdgeTop | kEdgeBottom);
    tall.SetMinSize(200, 150);
    tall.SetMaxSize(800, 700);
    tall.SetBounds(300, 100, 400, 300);
    ASSERT_TRUE(tall.Create(platform::kNoWindow, false, kCreatePopup));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(tall.Hwnd()); }));
    Settle();
    const std::string id = std::to_string(platform::GetNativeWindowSystemId(tall.Hwnd()));
    ASSERT_TRUE(Drive("windowsize " + id + " 200 500"));
    ASSERT_TRUE(PumpUntil([&] { return DesktopRect(tall).h == 500 && tall.GetHeight() == 500; }))
        << DesktopRect(tall).h;
    EXPECT_EQ(DesktopRect(tall).w, 400);
    EXPECT_EQ(tall.GetWidth(), 400);
    const std::string hints = Property(tall, "WM_NORMAL_HINTS");
    EXPECT_TRUE(Has(hints, "minimum size: 400 by 150")) << hints;
    EXPECT_TRUE(Has(hints, "maximum size: 400 by 700")) << hints;
}

// A taskbar, a pager or a key of the window manager's may still ask to maximise a window or show
// it fullscreen: the window goes back to its place and size, which its frames and docked windows
// keep to.
TEST_F(SizeLimitsDesktopTest, AMaximiseOrAFullscreenTheWindowManagerMadeIsUndone) {
    BarWindow bar;
    bar.SetResizeEdges(kEdgeLeft | kEdgeRight);
    bar.SetMinSize(200, 40);
    bar.SetMaxSize(800, 40);
    bar.SetBounds(40, 400, 300, 40);
    ASSERT_TRUE(bar.Create(true));
    ASSERT_TRUE(PumpUntil([&] { return Viewable(bar.Hwnd()); }));
    Settle();
    const std::uint64_t id = platform::GetNativeWindowSystemId(bar.Hwnd());
    const Rect before{40, 400, 300, 40};
    const std::vector<std::string> requests[] = {
        {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"},
        {"_NET_WM_STATE_FULLSCREEN"},
    };
    for (const std::vector<std::string>& states : requests) {
        SCOPED_TRACE(states[0]);
        // Every change of the window's states, as the window manager makes it.
        std::unique_ptr<ChildProcess> spy =
            desktop().Start({"xprop", "-spy", "-id", std::to_string(id), "_NET_WM_STATE"});
        ASSERT_TRUE(PumpUntil([&] { return Has(spy->Stdout(), "_NET_WM_STATE"); }));
        ASSERT_TRUE(desktop().AskWindowState(id, states));
        ASSERT_TRUE(PumpUntil([&] { return Has(spy->Stdout(), states[0]); })) << spy->Stdout();
        const auto undone = [&] {
            const std::string changes = spy->Stdout();
            const std::string last = changes.substr(changes.rfind("_NET_WM_STATE("));
            const std::optional<Rect> shown = ShownRect(bar.Hwnd());
            return !Has(last, states[0]) && shown && *shown == before && bar.GetRect() == before;
        };
        EXPECT_TRUE(PumpUntil(undone)) << spy->Stdout() << bar.GetWidth() << "x" << bar.GetHeight();
        spy->Signal(SIGTERM);
        spy->Wait(10000);
    }
    bar.Destroy();
}

}  // namespace
