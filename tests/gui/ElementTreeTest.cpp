/*
 * Checks how widgets, containers and windows pass geometry, hover, presses, focus and redraws
 * through their tree. Parents refer to children that the tests own, and remember the captured
 * child and the focused widget, so removing or destroying a widget has to clear those references.
 * Moves travel down with coordinates that become relative to the child; presses and releases carry
 * none. Several tests work on the tree alone, while those about presenting or the pointer shape
 * create a native window on the fake desktop and let a tick or the message pump run before reading
 * the result.
 */
#include <gtest/gtest.h>

#include "gui/elements/GuiContainer.h"
#include "gui/windows/DockingWindow.h"
#include "platform/window/NativeWindow.h"
#include "tests/gui/WindowTestSupport.h"

namespace {

// A widget that records what reaches it.
class Probe : public GuiWidget {
public:
    int redraws = 0;
    int sizes = 0;
    int ups = 0;
    int focusIn = 0;
    int focusOut = 0;
    bool acceptPress = true;
    // Counts the call and still runs the base redraw, without which the tests that count presents
    // would have nothing to measure.
    void Redraw() override {
        ++redraws;
        GuiWidget::Redraw();
    }
    void OnSize() override { ++sizes; }
    // Accepting the press is what makes the parent capture this widget and send it the matching
    // release.
    bool LButtonDown() override { return acceptPress; }
    void LButtonUp() override { ++ups; }
    void OnSetFocus() override { ++focusIn; }
    void OnKillFocus() override { ++focusOut; }
};

class ElementTreeTest : public FakeDesktopTest {};

TEST_F(ElementTreeTest, BoundsStoreNonNegativeSizesAndReportOnlyChanges) {
    Probe p;
    // The negative width is stored as 0 and the height becomes 10, which is one size change. The
    // next call moves the widget but leaves the size at 0 by 10, so OnSize stays silent.
    p.SetBounds(1, 2, -5, 10);
    EXPECT_EQ(p.GetRect(), (Rect{1, 2, 0, 10}));
    EXPECT_EQ(p.sizes, 1);
    p.SetBounds(7, 8, 0, 10);
    EXPECT_EQ(p.sizes, 1);
    p.SetHeight(-3);
    EXPECT_EQ(p.GetHeight(), 0);
    EXPECT_EQ(p.sizes, 2);
}

TEST_F(ElementTreeTest, ClipLimitsHover) {
    Probe p;
    p.SetBounds(0, 0, 100, 20);
    p.SetClipRect({0, 0, 50, 20});
    EXPECT_TRUE(p.UpdateHover(30, 5));
    EXPECT_TRUE(p.IsHovered());
    // The point is inside the bounds of 100 but outside the clip of 50. UpdateHover returns true
    // because the hover state changed, not because the widget is hovered.
    EXPECT_TRUE(p.UpdateHover(70, 5));
    EXPECT_FALSE(p.IsHovered());
}

// In one move from a child straight into its neighbour (a hand that moves fast, or two check
// boxes one under the other), the neighbour sees the pointer arrive: a click right after is its.
TEST_F(ElementTreeTest, MovingOntoTheNeighbourClearsTheFirstAndHoversTheSecond) {
    GuiContainer box;
    Probe a, b;
    a.SetBounds(0, 0, 50, 20);
    b.SetBounds(50, 0, 50, 20);
    box.SetBounds(0, 0, 100, 20);
    box.AddChild(&a);
    box.AddChild(&b);
    EXPECT_TRUE(box.MouseMove(10, 5));
    EXPECT_TRUE(a.IsHovered());
    const int before = a.redraws;
    EXPECT_TRUE(box.MouseMove(60, 5));
    EXPECT_FALSE(a.IsHovered());
    EXPECT_EQ(a.redraws, before + 1);
    EXPECT_TRUE(b.IsHovered());
    // The child sees the pointer relative to its own left edge: 60 - 50 = 10.
    EXPECT_EQ(b.MouseX(), 10);
    // Back again the same way; a move inside the hovered child changes nothing.
    EXPECT_TRUE(box.MouseMove(10, 5));
    EXPECT_TRUE(a.IsHovered());
    EXPECT_FALSE(b.IsHovered());
    EXPECT_FALSE(box.MouseMove(11, 5));
}

// A link that turned the hand on or off itself, as its hover changed, lost the hand when the
// link the pointer left saw the move after the one it reached. The window decides once per move.
TEST_F(ElementTreeTest, ThePointerIsTheHandOverWhicheverLinkOneMoveReaches) {
    class Link : public GuiWidget {
    public:
        // The link just states its wish from its hover state and leaves setting the pointer to the
        // window.
        bool ShowsHandCursor() const override { return IsHovered(); }
    };
    for (const bool nested : {false, true}) {
        SCOPED_TRACE(nested ? "links in a container" : "links in the window");
        GuiWindow window;
        window.SetBounds(100, 100, 300, 100);
        GuiContainer box;
        box.SetBounds(20, 20, 260, 60);
        Link a, b;
        a.SetBounds(0, 0, 50, 20);
        b.SetBounds(100, 30, 50, 20);
        GuiContainer& parent = nested ? box : window;
        if (nested) window.AddChild(&box);
        parent.AddChild(&a);
        parent.AddChild(&b);
        ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
        const std::int32_t ox = nested ? 20 : 0, oy = nested ? 20 : 0;
        const auto moveTo = [&](std::int32_t x, std::int32_t y) {
            // The fake desktop takes screen coordinates: the window's origin of 100, the
            // container's offset of 20 when nested, then the point. Nested, (110, 35) becomes
            // (230, 155). The move has to be pumped before the pointer shape is read.
            platform::FakeMouseMove(100 + ox + x, 100 + oy + y);
            Pump();
            return platform::GetWindowPointer(window.Hwnd());
        };
        struct Step {
            std::int32_t x, y;
            platform::PointerShape shape;
        };
        // Both directions are needed, since a and b are visited in a fixed order and a fault could
        // show in one direction alone. The last step ends on a link, so that the leave below has a
        // hand to take away.
        for (const Step& s : {Step{110, 35, platform::PointerShape::Hand},   // b, the later child
                              Step{10, 5, platform::PointerShape::Hand},     // straight onto a
                              Step{20, 8, platform::PointerShape::Hand},     // within a
                              Step{120, 40, platform::PointerShape::Hand},   // straight onto b
                              Step{70, 10, platform::PointerShape::Arrow},   // between them
                              Step{30, 5, platform::PointerShape::Hand}}) {
            EXPECT_EQ(moveTo(s.x, s.y), s.shape) << s.x << "," << s.y;
            EXPECT_EQ(window.IsHandCursor(), s.shape == platform::PointerShape::Hand);
        }
        window.WindowMouseLeave();
        EXPECT_FALSE(window.IsHandCursor());
        EXPECT_EQ(platform::GetWindowPointer(window.Hwnd()), platform::PointerShape::Arrow);
        window.Destroy();
    }
}

TEST_F(ElementTreeTest, ButtonUpAfterTheCapturedChildLeftGoesNowhere) {
    GuiContainer box;
    Probe a;
    a.SetBounds(0, 0, 10, 10);
    box.AddChild(&a);
    EXPECT_TRUE(box.LButtonDown());
    EXPECT_EQ(box.CapturedChild(), &a);
    // Removal has to drop the capture as well as the parent link, or the release below would still
    // reach the removed child.
    box.RemoveChild(&a);
    box.LButtonUp();
    EXPECT_EQ(a.ups, 0);
    EXPECT_EQ(a.Parent(), nullptr);
}

TEST_F(ElementTreeTest, DisabledOrHiddenChildrenTakeNoPress) {
    GuiContainer box;
    Probe a, b;
    box.AddChild(&a);
    box.AddChild(&b);
    a.Disable();
    // The probes have no bounds and no move came before, so the press is offered without regard to
    // position; being enabled and shown decides who may take it.
    EXPECT_TRUE(box.LButtonDown());
    EXPECT_EQ(box.CapturedChild(), &b);
    box.LButtonUp();
    b.Hide();
    EXPECT_FALSE(box.LButtonDown());
}

TEST_F(ElementTreeTest, AbsoluteRectanglesAddTheAncestorsBelowTheWindow) {
    GuiWindow window;
    window.SetBounds(300, 200, 200, 100);
    GuiContainer panel;
    Probe p;
    panel.SetBounds(10, 20, 100, 50);
    p.SetBounds(5, 6, 30, 10);
    window.AddChild(&panel);
    panel.AddChild(&p);
    // A window is the origin of its own coordinates, so its position of (300, 200) does not count.
    // For p the sums are 10 + 5 = 15 and 20 + 6 = 26.
    EXPECT_EQ(window.AbsoluteRect(), (Rect{0, 0, 200, 100}));
    EXPECT_EQ(p.AbsoluteRect(), (Rect{15, 26, 30, 10}));
    p.SetClipRect({0, 0, 20, 5});
    Rect clip;
    ASSERT_TRUE(p.AbsoluteClipRect(clip));
    // The clip is given in the parent's coordinates: the panel's offset (10, 20) is added to it,
    // but p's own (5, 6) is not.
    EXPECT_EQ(clip, (Rect{10, 20, 20, 5}));
    EXPECT_EQ(p.TopWindow(), &window);
    EXPECT_TRUE(p.IsShownInWindow());
    panel.Hide();
    // The probe itself was not hidden; a hidden ancestor is enough.
    EXPECT_FALSE(p.IsShownInWindow());
}

TEST_F(ElementTreeTest, FocusMovesWithKillThenSet) {
    GuiWindow window;
    Probe a, b;
    window.AddChild(&a);
    window.AddChild(&b);
    a.SetFocus();
    b.SetFocus();
    EXPECT_EQ(a.focusIn, 1);
    EXPECT_EQ(a.focusOut, 1);
    EXPECT_TRUE(b.HasFocus());
    // Focusing the widget that already has the focus must not report it a second time.
    b.SetFocus();
    EXPECT_EQ(b.focusIn, 1);
    b.KillFocus();
    EXPECT_EQ(window.Focused(), nullptr);
    EXPECT_EQ(b.focusOut, 1);
}

TEST_F(ElementTreeTest, DetachDropsFocusAndCaptureThatPointAtTheWidget) {
    GuiWindow window;
    auto p = std::make_unique<Probe>();
    window.AddChild(p.get());
    p->SetFocus();
    ASSERT_TRUE(window.LButtonDown());
    ASSERT_EQ(window.CapturedChild(), p.get());
    // The probe dies before its window, so its destruction has to detach it. Otherwise the window
    // would keep dangling focus and capture pointers, and the release below would follow one.
    p.reset();
    EXPECT_EQ(window.Focused(), nullptr);
    EXPECT_EQ(window.CapturedChild(), nullptr);
    window.LButtonUp();  // nothing left to reach
}

TEST_F(ElementTreeTest, PartialRedrawPresentsOnlyTheWidget) {
    GuiWindow window;
    window.SetBounds(100, 100, 200, 100);
    Probe p;
    p.SetBounds(20, 30, 40, 10);
    window.AddChild(&p);
    ASSERT_TRUE(window.Create(platform::kNoWindow, false, kCreatePopup));
    // The tick settles the first full paint. A window still dirty would blur the count below,
    // where the second present is the partial one, in window coordinates.
    Tick();
    ASSERT_FALSE(window.IsDirty());
    p.Redraw();
    const auto s = State(window.Hwnd());
    EXPECT_EQ(s.presents, 2u);
    EXPECT_EQ(s.lastPart, (platform::ScreenRect{20, 30, 40, 10}));
}

TEST_F(ElementTreeTest, HidingInALayeredDockingWindowRepaintsItWholeOnTheNextTick) {
    DockingWindow window;
    window.SetBounds(100, 100, 200, 100);
    Probe p;
    p.SetBounds(20, 30, 40, 10);
    window.AddChild(&p);
    ASSERT_TRUE(window.Create(false));
    window.SetOpenAnimation(0);
    Tick();
    ASSERT_FALSE(window.IsDirty());
    // Taken once the window is clean, so that the difference at the end belongs to the changes
    // below.
    const auto before = State(window.Hwnd()).layeredPresents;
    p.Hide();
    EXPECT_TRUE(window.IsDirty());
    p.Show();
    p.Redraw();
    EXPECT_EQ(State(window.Hwnd()).layeredPresents, before);  // nothing partial on a layered window
    Tick();
    // Hide, Show and Redraw together cost a single present, made by the tick.
    EXPECT_EQ(State(window.Hwnd()).layeredPresents, before + 1);
}

}  // namespace
