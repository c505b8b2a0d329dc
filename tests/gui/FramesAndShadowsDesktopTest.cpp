#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/windows/DialogWindow.h"
#include "gui/windows/FramedWindow.h"
#include "platform/Composition.h"
#include "platform/window/NativeWindow.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/SolidWindow.h"
#include "tests/support/ToolkitDesktopTest.h"
#include "tests/support/XStacking.h"

// The windows a dialog and a framed window draw with (shadows, borders, the caption bar) on a
// real X desktop (Xvfb, openbox, xcompmgr): openbox frames, focuses and stacks the windows it
// manages, and its frames take every click on their rectangle. A click on a shadow or a border
// reaches the window below; the frames and shadows stand right above their window whatever
// raised or lowered it, the program or the window manager, and stand around it wherever the window
// manager moved or sized it. Every wait is a bounded hang guard.
namespace {

// A white window that counts the left presses it receives.
class Below : public SolidWindow {
public:
    Below() : SolidWindow(0xFFFFFFFFu) {}
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override {
        if (msg == platform::WM_LBUTTONDOWN) ++presses;
        return GuiWindow::HandleMessage(msg, wParam, lParam);
    }
    int presses = 0;
};

std::string Id(const GuiWindow& window) { return std::to_string(platform::GetNativeWindowSystemId(window.Hwnd())); }

class FramesAndShadowsDesktopTest : public ToolkitDesktopTest {
protected:
    FramesAndShadowsDesktopTest() : ToolkitDesktopTest({"xlogo"}) {}

    bool Shown(const GuiWindow& window) const { return ShownAt(window.Hwnd(), window.GetX(), window.GetY()); }
    // The window and what it draws with are on the desktop (a framed window's opening is over).
    bool AllShown(const GuiWindow& window, const std::vector<GuiWindow*>& with) const {
        if (!Shown(window) || window.OpenAnimation() != 0) return false;
        return std::all_of(with.begin(), with.end(), [&](const GuiWindow* w) { return Viewable(w->Hwnd()); });
    }
    static std::vector<GuiWindow*> FramesOf(FramedWindow& w) {
        return {&w.Frame(0), &w.Frame(1), &w.Frame(2), &w.Frame(3)};
    }
    static std::vector<GuiWindow*> ShadowsOf(DialogWindow& d) {
        return {&d.Shadow(0), &d.Shadow(1), &d.Shadow(2), &d.Shadow(3)};
    }
    std::vector<std::string> Order() const {
        std::vector<std::string> ids;
        for (const StackedWindow& s : ReadStacking(desktop().display())) ids.push_back(s.id);
        return ids;
    }
    static int IndexOf(const std::vector<std::string>& order, const std::string& id) {
        const auto at = std::find(order.begin(), order.end(), id);
        return at == order.end() ? -1 : static_cast<int>(at - order.begin());
    }
    // Whether the windows it draws with stand right above the window, nothing between them.
    static bool Together(const std::vector<std::string>& order, const GuiWindow& window,
                         const std::vector<GuiWindow*>& with) {
        const int at = IndexOf(order, Id(window));
        if (at < 0) return false;
        for (const GuiWindow* w : with) {
            const int i = IndexOf(order, Id(*w));
            if (i <= at || i > at + static_cast<int>(with.size())) return false;
        }
        return true;
    }
    std::string Describe(const std::vector<std::string>& order) const {
        std::string text = "\n";
        for (const std::string& id : order) text += id + "\n";
        return text;
    }
    void ClickAt(std::int32_t x, std::int32_t y) const {
        Drive("mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click 1");
    }
};

TEST_F(FramesAndShadowsDesktopTest, AClickOnAShadowOrABorderReachesTheWindowBelow) {
    if (!platform::IsCompositionOn()) GTEST_SKIP() << "shadows and borders show only on a compositing desktop";
    Below below;
    below.SetBounds(100, 100, 500, 400);
    ASSERT_TRUE(below.Create(platform::kNoWindow, false, kCreatePopup));
    ASSERT_TRUE(PumpUntil([&] { return Shown(below); }));

    // Each window stands at (200, 200), 200 x 120, over the white one.
    struct Case {
        const char* what;
        bool framed;
        std::int32_t x, y;
    };
    const Case cases[] = {
        {"a dialog's right shadow", false, 200 + 200 + 10, 260},
        {"a dialog's top shadow", false, 300, 200 - 10},
        {"a framed window's left border", true, 200 - 1, 260},
        {"a framed window's bottom border", true, 300, 200 + 120 + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DialogWindow dialog;
        FramedWindow framed;
        GuiWindow& upper = c.framed ? static_cast<GuiWindow&>(framed) : dialog;
        upper.SetBounds(200, 200, 200, 120);
        ASSERT_TRUE(c.framed ? framed.Create(platform::kNoWindow) : dialog.Create(platform::kNoWindow));
        const std::vector<GuiWindow*> with = c.framed ? FramesOf(framed) : ShadowsOf(dialog);
        ASSERT_TRUE(PumpUntil([&] { return AllShown(upper, with); }));
        ASSERT_GT(IndexOf(Order(), Id(upper)), IndexOf(Order(), Id(below)));

        const int before = below.presses;
        ClickAt(c.x, c.y);
        EXPECT_TRUE(PumpUntil([&] { return below.presses > before; })) << "the click did not reach the window below";
        // The window manager raised the window clicked.
        EXPECT_TRUE(PumpUntil([&] { return IndexOf(Order(), Id(below)) > IndexOf(Order(), Id(upper)); }))
            << Describe(Order());
        upper.Destroy();
    }
}

TEST_F(FramesAndShadowsDesktopTest, FramesAndShadowsStayRightAboveTheirWindowWhateverRaisesOrLowersIt) {
    if (!platform::IsCompositionOn()) GTEST_SKIP() << "shadows and borders show only on a compositing desktop";
    FramedWindow framed;
    framed.SetBounds(150, 150, 300, 200);
    ASSERT_TRUE(framed.Create(platform::kNoWindow));
    DialogWindow dialog;
    dialog.SetBounds(500, 200, 240, 160);
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    ASSERT_TRUE(PumpUntil([&] { return AllShown(framed, FramesOf(framed)) && AllShown(dialog, ShadowsOf(dialog)); }));

    // Another program's window over both, which a click brings to the top.
    std::unique_ptr<ChildProcess> logo = desktop().Start({"xlogo", "-geometry", "700x400+100+100"});
    std::string logoId;
    ASSERT_TRUE(PumpUntil([&] {
        std::string out;
        if (desktop().Run({"xdotool", "search", "--onlyvisible", "--class", "xlogo"}, &out) != 0) return false;
        logoId = out.substr(0, out.find('\n'));
        return !logoId.empty();
    }));

    struct Path {
        const char* what;
        std::function<void(GuiWindow&)> raise;
        bool lowered;
    };
    const Path paths[] = {
        {"brought forward by the program (TakeFocus)", [](GuiWindow& w) { w.TakeFocus(); }, false},
        {"raised by the program", [](GuiWindow& w) { w.Raise(); }, false},
        {"activated through the window manager (a taskbar)",
         [&](GuiWindow& w) { Drive("windowactivate --sync " + Id(w)); }, false},
        {"raised by the window manager itself", [&](GuiWindow& w) { Drive("windowraise " + Id(w)); }, false},
        {"lowered by the window manager", [&](GuiWindow& w) { Drive("windowlower " + Id(w)); }, true},
    };
    for (const Path& p : paths) {
        for (GuiWindow* window : {static_cast<GuiWindow*>(&framed), static_cast<GuiWindow*>(&dialog)}) {
            SCOPED_TRACE(std::string(p.what) + (window == &framed ? ", a framed window" : ", a dialog"));
            const std::vector<GuiWindow*> with = window == &framed ? FramesOf(framed) : ShadowsOf(dialog);
            ClickAt(700, 480);  // xlogo, to the top
            ASSERT_TRUE(PumpUntil([&] {
                const std::vector<std::string> order = Order();
                return IndexOf(order, logoId) > IndexOf(order, Id(*window));
            })) << Describe(Order());
            p.raise(*window);
            const auto inPlace = [&] {
                const std::vector<std::string> order = Order();
                const bool above = IndexOf(order, Id(*window)) > IndexOf(order, logoId);
                return Together(order, *window, with) && above != p.lowered;
            };
            EXPECT_TRUE(PumpUntil(inPlace)) << Describe(Order());
        }
    }
    logo->Signal(SIGTERM);
    logo->Wait(10000);
}

// The window manager's own move (Alt and the left button dragged, or asked by a tool) and its
// resize (Alt and the right button) place the window past the program: what it draws with follows.
TEST_F(FramesAndShadowsDesktopTest, FramesAndShadowsFollowTheWindowManagersMoveAndResize) {
    if (!platform::IsCompositionOn())
        GTEST_SKIP() << "shadows and borders show only on a compositing desktop";
    FramedWindow framed;
    framed.SetResizeEdges(kEdgeAll);
    framed.SetMinSize(150, 100);
    framed.SetMaxSize(700, 500);
    framed.SetBounds(150, 150, 300, 200);
    ASSERT_TRUE(framed.Create(platform::kNoWindow));
    DialogWindow dialog;
    dialog.SetBounds(600, 250, 240, 160);
    ASSERT_TRUE(dialog.Create(platform::kNoWindow));
    ASSERT_TRUE(
        PumpUntil([&] { return AllShown(framed, FramesOf(framed)) && AllShown(dialog, ShadowsOf(dialog)); }));

    // The window where the desktop shows it, its object holding the same, and each of the windows
    // it draws with at its place around that rectangle.
    const auto around = [&](const GuiWindow& window, const std::vector<GuiWindow*>& with,
                            const Rect& expected, Rect (*place)(const Rect&, int)) {
        const std::optional<Rect> shown = ShownRect(window.Hwnd());
        if (!shown || *shown != expected || window.GetRect() != expected) return false;
        for (std::size_t part = 0; part < with.size(); ++part)
            if (ShownRect(with[part]->Hwnd()) != place(expected, static_cast<int>(part))) return false;
        return true;
    };
    const auto frame = [](const Rect& r, int part) {
        const Rect parts[] = {{r.x, r.y - 19, r.w, 19},
                              {r.x, r.y + r.h, r.w, 2},
                              {r.x - 2, r.y - 19, 2, r.h + 21},
                              {r.x + r.w, r.y - 19, 2, r.h + 21}};
        return parts[part];
    };
    const auto shadow = [](const Rect& r, int side) {
        const Rect sides[] = {{r.x - 28, r.y - 28, r.w + 56, 28},
                              {r.x - 28, r.y + r.h, r.w + 56, 28},
                              {r.x - 28, r.y, 28, r.h},
                              {r.x + r.w, r.y, 28, r.h}};
        return sides[side];
    };
    const auto at = [](std::int32_t x, std::int32_t y) {
        return std::to_string(x) + " " + std::to_string(y);
    };

    // Alt-dragged by (60, 40) from its middle.
    ASSERT_TRUE(Drive("mousemove " + at(300, 250) + " keydown alt mousedown 1 sleep 0.1 mousemove " +
                      at(330, 270) + " sleep 0.1 mousemove " + at(360, 290) +
                      " sleep 0.2 mouseup 1 keyup alt"));
    EXPECT_TRUE(PumpUntil([&] {
        return around(framed, FramesOf(framed), {210, 190, 300, 200}, frame);
    })) << framed.GetX()
        << "," << framed.GetY();
    ASSERT_TRUE(Drive("windowmove " + Id(dialog) + " 560 420"));
    EXPECT_TRUE(PumpUntil([&] {
        return around(dialog, ShadowsOf(dialog), {560, 420, 240, 160}, shadow);
    })) << dialog.GetX()
        << "," << dialog.GetY();
    // Alt and the right button dragged from the lower right quarter by (80, 50): the lower right
    // corner follows.
    ASSERT_TRUE(Drive("mousemove " + at(450, 350) + " keydown alt mousedown 3 sleep 0.1 mousemove " +
                      at(490, 375) + " sleep 0.1 mousemove " + at(530, 400) +
                      " sleep 0.2 mouseup 3 keyup alt"));
    EXPECT_TRUE(PumpUntil([&] {
        return around(framed, FramesOf(framed), {210, 190, 380, 250}, frame);
    })) << framed.GetWidth()
        << "x" << framed.GetHeight();
}

}  // namespace
