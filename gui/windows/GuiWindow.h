#pragma once

#include <cstdint>
#include <memory>

#include "gui/elements/GuiContainer.h"
#include "gui/windows/DropTarget.h"
#include "gui/windows/WindowRegion.h"
#include "gui/windows/WindowTypes.h"
#include "platform/Messages.h"

namespace platform {
struct NativeSizeLimits;
}

class MoveSizeLoop;

// The container at the root of an element tree: owns a native window, paints the tree into a
// back buffer and presents it (a plain window part by part, a layered one whole), turns the native
// window's messages into calls of its virtual operations, holds the keyboard-focus widget and a
// modal child, animates the disabled shade, and provides the move and size plumbing of the window
// kinds. UI thread only.
class GuiWindow : public GuiContainer {
public:
    GuiWindow();
    // Destroys the native window.
    ~GuiWindow() override;

    // --- Overrides of the element tree -----------------------------------------------------------
    // Store (negative sizes 0), clamp the size to max then min, move the native window.
    void SetBounds(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void Move(std::int32_t x, std::int32_t y) override;
    void SetX(std::int32_t x) override;
    void SetY(std::int32_t y) override;
    void SetSize(std::int32_t w, std::int32_t h) override;
    void SetWidth(std::int32_t w) override;
    void SetHeight(std::int32_t h) override;
    void Enable() override;
    void Disable() override;
    void Show() override;
    void Hide() override;
    void Tick(bool force) override;
    // A full repaint: background, children, overlay, present.
    void Paint() override;
    // Fills the whole buffer with the body colour.
    void PaintBackground(bool partial) override;

    // --- New virtual operations ------------------------------------------------------------------
    // The window's message procedure; unhandled messages end in DefaultHandling.
    virtual std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    virtual void SetTopmost(bool on);
    // Brings the window (and the windows it draws with) to the top of its layer; its topmost state
    // stays as it is.
    virtual void Raise();
    // Raised by the desktop for a press, of this window or of the window that owns it: one that
    // draws with windows of its own (frames, shadows) raises them too; others need nothing.
    virtual void FollowDesktopRaise() {}
    virtual void OnMoved() {}
    virtual void Layout() {}
    // Leaves every list, destroys the native window; the object can be created again.
    virtual void Destroy();
    virtual void WindowMouseMove(std::int32_t x, std::int32_t y);
    virtual void WindowMouseLeave();
    virtual void WindowWheel(std::int32_t notches);
    virtual void WindowLButtonDown();
    virtual void WindowLButtonUp();
    virtual void WindowRButtonDown();
    virtual void WindowRButtonUp();
    virtual bool WindowDoubleClick();
    // Drops: point in client coordinates; keys MK_ flags; effect DROPEFFECT_ values in and out.
    virtual void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect);
    virtual void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect);
    virtual void DragLeave() {}
    virtual void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect);
    virtual void PaintChildren();
    // The disabled shade over the whole buffer.
    virtual void PaintOverlay();
    virtual void OnBoundsChanged() {}
    // The desktop moved or sized the window by itself (a window manager's move, resize or
    // maximise), and the window has taken the new rectangle: what it draws with follows, as on
    // the program's own moves. By default OnBoundsChanged, after Layout when the size changed.
    virtual void OnDesktopPlaced(bool sized);
    virtual void OnWmMouseMove(std::uintptr_t wParam, std::intptr_t lParam);
    virtual void OnWmMouseLeave();
    virtual std::intptr_t OnWmWindowPosChanging(std::uintptr_t wParam, WindowPos* pos);
    virtual void OnWmLButtonDown();
    virtual void OnWmLButtonUp();
    virtual void OnWmRButtonDown();
    virtual void OnWmRButtonUp();
    virtual void OnWmMouseWheel(std::uintptr_t wParam);
    virtual void OnWmMove(std::intptr_t lParam);
    virtual void OnWmSize(std::intptr_t lParam);
    virtual bool OnWmKeyDown(std::uint32_t vk, std::intptr_t lParam);
    virtual bool OnWmChar(std::uint32_t ch, std::intptr_t lParam);
    virtual void OnWmGetMinMaxInfo(MinMaxInfo& info);
    // The blur region (null: none, the whole window).
    virtual const BlurRegion* WindowRegion() { return nullptr; }
    virtual ResizeEdge HitTestEdge(std::int32_t x, std::int32_t y);

    // --- Life cycle ------------------------------------------------------------------------------
    // Creates the native window (destroying a former one first) at the window's rectangle, owned
    // by parent; with an icon the window is an application window with a taskbar entry. False,
    // with the object not created, when the native window cannot be made.
    bool Create(platform::WindowHandle parent, bool icon, WindowCreateFlags createFlags);
    platform::WindowHandle Hwnd() const { return hwnd_; }
    bool IsTopmost() const { return topmost_; }
    // A full repaint on the next tick.
    void Invalidate() { dirty_ = true; }
    bool IsDirty() const { return dirty_; }
    // Made and to be shown, but not on the desktop yet: the desktop shows a window from its first
    // present on (a framed window's body once its opening animation is over), and stacks it on
    // top of its layer then.
    bool IsComingUp() const;
    bool IsPainting() const { return painting_; }
    // Keeps the keyboard focus on this window from now on (until another window takes it or the
    // user presses on another window), raises it (Raise) and focuses it.
    void TakeFocus();
    // Pumps and ticks until the native window is gone or the toolkit stops.
    void RunModal();
    // The edges the user may drag, and the track sizes. The desktop is told them too (its own
    // resizing, such as a window manager's Alt-drag, bypasses the edges): a window without edges
    // keeps the size the program gives it, the others stay within the track sizes.
    void SetResizeEdges(ResizeEdge mask) {
        resizeEdges_ = mask;
        PublishSizeLimits();
    }
    ResizeEdge ResizeEdges() const { return resizeEdges_; }
    void SetMaxSize(std::int32_t w, std::int32_t h) {
        maxWidth_ = w;
        maxHeight_ = h;
        PublishSizeLimits();
    }
    void SetMinSize(std::int32_t w, std::int32_t h) {
        minWidth_ = w;
        minHeight_ = h;
        PublishSizeLimits();
    }
    // What the desktop is told of the window's sizes (see SetResizeEdges).
    platform::NativeSizeLimits SizeLimits() const;
    // The window follows the mouse until the left button is released (the toolkit's own move
    // loop), snapping when docking is on.
    void StartSystemMove();
    // The modal move (HTCAPTION) or size (an edge's hit code) loop.
    void RunMoveSizeLoop(std::int32_t hitCode);
    // Shows the pointer for a hit code and remembers the code.
    void SetEdgeCursor(ResizeEdge edge);
    void SetHandCursor(bool on);
    bool IsHandCursor() const { return handCursor_; }
    // Set before Create: the window gets a drop target.
    void EnableDropTarget() { acceptsDrops_ = true; }
    WindowDropTarget* GetDropTarget() const { return dropTarget_.get(); }
    // Set before Create: the mouse passes through the window.
    void SetClickThrough(bool on) { clickThrough_ = on; }

    // Fields the window kinds and the toolkit read and write.
    GuiWidget* Focused() const { return focused_; }
    void SetFocusedField(GuiWidget* widget) { focused_ = widget; }
    GuiWindow* ModalChild() const { return modalChild_; }
    void SetModalChild(GuiWindow* child, bool closeOnFocus) {
        modalChild_ = child;
        closeModalOnFocus_ = closeOnFocus;
    }
    std::uint8_t Shade() const { return shade_; }
    std::uint8_t OpenAnimation() const { return openAnimation_; }
    void SetOpenAnimation(std::uint8_t value) { openAnimation_ = value; }
    bool BlurEnabled() const { return blurEnabled_; }
    void SetBlurEnabled(bool on) { blurEnabled_ = on; }
    bool DockingEnabled() const { return dockingEnabled_; }
    void SetDockingEnabled(bool on) { dockingEnabled_ = on; }
    bool KeepOnMonitor() const { return keepOnMonitor_; }
    std::int32_t Moving() const { return moving_; }
    void SetMoving(std::int32_t value) { moving_ = value; }
    ResizeEdge CurrentEdge() const { return currentEdge_; }
    void SetCurrentEdge(ResizeEdge edge) { currentEdge_ = edge; }
    bool IsLeftPressed() const { return leftPressed_; }
    bool IsRightPressed() const { return rightPressed_; }
    WindowCreateFlags CreateFlags() const { return createFlags_; }
    bool IsLayered() const { return (createFlags_ & kCreateLayered) != 0; }
    std::int32_t MarginLeft() const { return marginLeft_; }
    std::int32_t MarginRight() const { return marginRight_; }
    std::int32_t MarginTop() const { return marginTop_; }
    std::int32_t MarginBottom() const { return marginBottom_; }
    std::int32_t MaxWidth() const { return maxWidth_; }
    std::int32_t MaxHeight() const { return maxHeight_; }
    std::int32_t MinWidth() const { return minWidth_; }
    std::int32_t MinHeight() const { return minHeight_; }
    // The native window's desktop rectangle, or the object's own while it has none.
    Rect NativeRect() const;
    // Moves the window without the position-changing hook (no snap), as the windows docked to
    // another follow it: the window takes the place, then its native window, then OnBoundsChanged.
    void PlaceDocked(std::int32_t x, std::int32_t y);
    // What the window's opening keeps on its monitor (its Create moves the window by as much as
    // that takes): the window's own rectangle unless a window kind draws beyond it.
    virtual Rect RectKeptOnMonitor() const { return GetRect(); }

protected:
    // What the desktop would do with a message nobody handled: a close request destroys the window.
    std::intptr_t DefaultHandling(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam);
    // Clamps the size (max first, then min) and moves the native window through the
    // position-changing path.
    void ClampAndMove();
    // The edge test with the given corner and edge zone sizes over the allowed edges.
    ResizeEdge HitTestEdgeWith(std::int32_t x, std::int32_t y, std::int32_t corner, std::int32_t edge,
                               ResizeEdge allowed);
    // The children's mouse move of the window: every child is visited.
    void MoveOverChildren(std::int32_t x, std::int32_t y);

    bool blurEnabled_ = false;
    bool topmost_ = false;
    bool holdFocus_ = false;
    // Whether this window (or one it owns) has had the keyboard since it took the hold.
    bool heldFocus_ = false;
    bool appWindow_ = false;
    WindowCreateFlags createFlags_ = 0;
    bool dirty_ = false;
    std::uint8_t openAnimation_ = 0;
    GuiWidget* focused_ = nullptr;
    GuiWindow* modalChild_ = nullptr;
    bool closeModalOnFocus_ = false;
    std::uint8_t shade_ = 0;
    bool dockingEnabled_ = false;
    bool keepOnMonitor_ = false;
    std::int32_t marginLeft_ = 0;
    std::int32_t marginRight_ = 0;
    std::int32_t marginTop_ = 0;
    std::int32_t marginBottom_ = 0;
    ResizeEdge resizeEdges_ = 0;
    std::int32_t maxWidth_ = 1024;
    std::int32_t maxHeight_ = 768;
    std::int32_t minWidth_ = 8;
    std::int32_t minHeight_ = 8;
    ResizeEdge currentEdge_ = 0;
    bool handCursor_ = false;
    bool leftPressed_ = false;
    bool rightPressed_ = false;
    std::int32_t moving_ = 0;
    bool acceptsDrops_ = false;
    bool clickThrough_ = false;
    // Set before Create by the windows drawn as part of the window that owns them (a frame, a
    // shadow): such a window stays right above its owner, whatever raises or lowers that, and
    // never holds the keyboard.
    bool companion_ = false;
    std::unique_ptr<WindowDropTarget> dropTarget_;

private:
    friend class MoveSizeLoop;
    friend void PresentBlt(Surface&, GuiWindow&, std::int32_t, std::int32_t, std::int32_t, std::int32_t);
    friend void PresentLayered(Surface&, GuiWindow&);
    std::intptr_t HandleDropMessage(std::uint32_t msg, std::intptr_t lParam);
    // Whether the native window is a toolkit popup (a menu, a drop-down list).
    static bool IsPopupWindow(platform::WindowHandle window);
    // Ends every other window's keyboard hold, except those of the windows that own this one.
    void ReleaseOtherFocusHolds();
    // Tells the focused widget of a left press at the window's mouse position.
    void TellFocusedOfPress();
    // SizeLimits to the native window, when there is one.
    void PublishSizeLimits();
    // The desktop placed the native window elsewhere than the object holds it (refused: that was
    // its answer to a move of the program's): the object takes the desktop's rectangle, the
    // windows docked with it follow (Docking::FollowDesktopMove) and OnDesktopPlaced runs.
    void FollowDesktopPlacement(bool refused);

    platform::WindowHandle hwnd_ = platform::kNoWindow;
    // Whether the native window has presented a frame since it was made.
    bool presented_ = false;
    // When the window last came to the top of its layer (by the toolkit's count of raises): the
    // windows a press raises with their owner keep their order among themselves.
    std::uint64_t raisedAt_ = 0;
    void NoteRaised();
    // The desktop raised this window for a press, but none of the windows it draws with or owns,
    // which would be left under what it now covers: they follow, the owned ones in their order.
    void RaiseOwnedAfterPress();
    bool painting_ = false;
    bool destroying_ = false;
    MoveSizeLoop* moveLoop_ = nullptr;
};

// Copies the part (x, y, w, h) of the buffer to the same place of the plain window.
void PresentBlt(Surface& buffer, GuiWindow& window, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);
// Shows the premultiplied buffer's (0, 0, w, h) as the layered window at its position and size.
void PresentLayered(Surface& buffer, GuiWindow& window);

namespace Gui {
// The window that last received a mouse move and has not since been left or destroyed.
GuiWindow* HoveredWindow();
void SetHoveredWindow(GuiWindow* window);
// The window object of a native window of the toolkit, or null.
GuiWindow* WindowFromHandle(platform::WindowHandle handle);
// The handles of every created toolkit window, in creation order.
const std::vector<platform::WindowHandle>& WindowRegistry();
// Whether any toolkit window but `except` is still coming up (GuiWindow::IsComingUp).
bool AnyWindowComingUp(const GuiWindow* except = nullptr);
// The desktop point of the last left-button press on any toolkit window: where a move or size
// loop started by that press measures from.
void LastPressPoint(std::int32_t& x, std::int32_t& y);
// Tests: forget the last left click (the double-click record).
void ResetLastClickForTesting();
}  // namespace Gui
