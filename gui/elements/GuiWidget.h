#pragma once

#include <cstdint>
#include <memory>

#include "gui/elements/ElementFlags.h"
#include "gui/elements/GuiElement.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/TickList.h"
#include "platform/Messages.h"

class GuiContainer;
class GuiWindow;

// Every visible thing of the toolkit: a rectangle relative to its parent with hover, enabled and
// hidden state, painted into its window's back buffer. Widgets are members of window objects (or
// of other widgets) and are not owned by their parent. UI thread only.
class GuiWidget : public GuiElement, public TickListener {
public:
    GuiWidget() = default;
    GuiWidget(const GuiWidget&) = delete;
    GuiWidget& operator=(const GuiWidget&) = delete;
    // Detaches the widget and deletes its own canvas.
    ~GuiWidget() override;

    // --- Virtual operations -----------------------------------------------------------------------
    // When disabled: enabled again and redrawn.
    virtual void Enable();
    // Hover cleared; when enabled: disabled and redrawn.
    virtual void Disable();
    // When hidden: shown, the top window invalidated.
    virtual void Show();
    // Hover cleared; when visible: hidden, the top window invalidated.
    virtual void Hide();
    void Tick(bool force) override;
    virtual void Paint() {}
    virtual void PaintAlpha() {}
    // Coordinates relative to the widget; true when its state changed (it needs a redraw).
    virtual bool MouseMove(std::int32_t x, std::int32_t y);
    // Hover cleared; true when it was set.
    virtual bool MouseLeave();
    // Whether the pointer, where the last move left it, is over something of this widget that
    // shows the hand (a link). The window asks once every child has seen a move, so the shape
    // does not depend on the order in which children gain and lose their hover.
    virtual bool ShowsHandCursor() const { return false; }
    // The button slots carry no coordinates: a widget reads its stored mouse position.
    virtual bool LButtonDown() { return false; }
    virtual void LButtonUp() {}
    virtual bool RButtonDown() { return false; }
    virtual void RButtonUp() {}
    virtual bool DoubleClick() { return false; }
    virtual void Wheel(std::int32_t notches);
    virtual bool KeyDown(std::uint32_t vk, std::intptr_t lParam);
    virtual bool Char(std::uint32_t ch, std::intptr_t lParam);
    virtual void OnSetFocus() {}
    virtual void OnKillFocus() {}
    // A left press somewhere in the window while this widget has the keyboard focus, told before
    // the press goes to the widget under the mouse (which may be another one); x and y relative to
    // this widget.
    virtual void FocusedPressInWindow(std::int32_t, std::int32_t) {}
    // Partial repaint of this widget alone (see the .cpp).
    virtual void Redraw();
    // With partial and a parent: the parent's PaintBackground (true); else nothing.
    virtual void PaintBackground(bool partial);

    // --- Tree and state ---------------------------------------------------------------------------
    // Leaves the parent and the tick list, frees the back buffers it owns, drops the window's
    // focus and the parent's capture when they point at it, clears hover.
    void Detach();
    // The nearest ancestor (or the widget itself) flagged as window; null when there is none or
    // the toolkit is not running.
    GuiWindow* TopWindow() const;
    platform::WindowHandle TopHwnd() const;
    // Neither the widget nor an ancestor up to its window is hidden, and a window is reached.
    bool IsShownInWindow() const;
    // The rectangle in its window's client coordinates; (0, 0, w, h) without parent.
    void AbsoluteRect(Rect& out) const;
    Rect AbsoluteRect() const;
    // False without a clip or without a parent; else the clip in window coordinates.
    bool AbsoluteClipRect(Rect& out) const;
    // hovered = inside (0, 0, w, h) and, with a clip, inside the clip; true when it changed.
    bool UpdateHover(std::int32_t x, std::int32_t y);
    // A width of 0 or less means no clip.
    void SetClipRect(const Rect& clip) { clip_ = clip; }
    const Rect& ClipRect() const { return clip_; }

    bool IsEnabled() const { return enabled_; }
    bool IsDisabled() const { return !enabled_; }
    bool IsVisible() const { return !hidden_; }
    bool IsHidden() const { return hidden_; }
    bool IsHovered() const { return hovered_; }
    void SetHovered(bool hovered) { hovered_ = hovered; }
    ElementFlags Flags() const { return flags_; }
    GuiContainer* Parent() const { return parent_; }
    std::int32_t MouseX() const { return mouseX_; }
    std::int32_t MouseY() const { return mouseY_; }
    void SetMousePosition(std::int32_t x, std::int32_t y) {
        mouseX_ = x;
        mouseY_ = y;
    }

    // Focus lives in the top window.
    bool HasFocus() const;
    void SetFocus();
    void KillFocus();

    // The widget's own canvas (re-made at its size when that differs; with resetClip its clip
    // becomes the whole widget) when it has one and a positive size; otherwise the shared one.
    Canvas& BackBuffer(bool resetClip);
    void CreateOwnCanvas();
    Canvas* OwnCanvas() const { return ownCanvas_.get(); }

protected:
    // Redraw of the widget's rectangle widened by `left` and `right` pixels: for frames drawn
    // beside the widget (an edit box's caps).
    void RedrawWidened(std::int32_t left, std::int32_t right);

    ElementFlags flags_ = 0;
    bool hovered_ = false;
    bool enabled_ = true;
    bool hidden_ = false;

private:
    friend class GuiContainer;
    GuiContainer* parent_ = nullptr;
    Rect clip_;
    std::int32_t mouseX_ = -1;
    std::int32_t mouseY_ = -1;
    std::unique_ptr<Canvas> ownCanvas_;
};

// The toolkit's shared back buffer (drawable), grown to at least the widget's size, with its clip
// set to (0, 0, w, h); the widget becomes the one that last grew it.
Canvas& SharedBackBuffer(const GuiWidget& widget);
// Frees the shared buffer when the widget is the one that last grew it.
void ReleaseSharedBackBuffer(const GuiWidget& widget);
