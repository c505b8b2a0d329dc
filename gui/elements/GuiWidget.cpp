/*
 * Gives a widget hover, focus, visibility and repainting, mostly by walking parent_ up to the
 * nearest element flagged as a window. A state change calls Redraw, which draws just this widget
 * into the window's back buffer under a clip and presents that area, or leaves the work to the
 * window's own repaint. Focus is stored in the window, not in the widget. Drawing goes to the
 * widget's own canvas if it has one, else to a single buffer shared by all widgets. Detach cuts
 * these ties before a widget goes.
 */
#include "gui/elements/GuiWidget.h"

#include "gui/elements/GuiContainer.h"
#include "gui/skin/PopupCanvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/RectOps.h"
#include "gui/windows/GuiWindow.h"

GuiWidget::~GuiWidget() {
    Detach();
    ownCanvas_.reset();
}

void GuiWidget::Enable() {
    if (enabled_) return;
    enabled_ = true;
    Redraw();
}

void GuiWidget::Disable() {
    // Cleared even when already disabled: a container sends no MouseMove to disabled or hidden
    // children, so nothing else would end the hover.
    hovered_ = false;
    if (!enabled_) return;
    enabled_ = false;
    Redraw();
}

void GuiWidget::Show() {
    if (!hidden_) return;
    hidden_ = false;
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void GuiWidget::Hide() {
    hovered_ = false;
    if (hidden_) return;
    hidden_ = true;
    // Redraw would give up on a hidden widget, and what lay beneath it has to be painted again, so
    // the whole window is invalidated.
    if (GuiWindow* window = TopWindow()) window->Invalidate();
}

void GuiWidget::Tick(bool) {}

bool GuiWidget::MouseMove(std::int32_t x, std::int32_t y) { return UpdateHover(x, y); }

bool GuiWidget::MouseLeave() {
    const bool was = hovered_;
    hovered_ = false;
    return was;
}

void GuiWidget::Wheel(std::int32_t) {}

bool GuiWidget::KeyDown(std::uint32_t, std::intptr_t) { return false; }

bool GuiWidget::Char(std::uint32_t, std::intptr_t) { return false; }

void GuiWidget::PaintBackground(bool partial) {
    // In a partial redraw nobody has painted what lies behind the widget, so the request climbs
    // until an ancestor's override draws it.
    if (partial && parent_) parent_->PaintBackground(true);
}

void GuiWidget::Redraw() { RedrawWidened(0, 0); }

void GuiWidget::RedrawWidened(std::int32_t left, std::int32_t right) {
    if (!parent_ || !IsShownInWindow()) return;
    GuiWindow* window = TopWindow();
    // A dirty window is going to repaint this widget anyway, and one that is painting is already
    // using the buffer.
    if (!window || window->IsDirty() || window->IsPainting() || window->OpenAnimation() != 0) return;
    // A layered window is always presented whole: the next tick repaints it.
    if (window->Flags() & kElementDocking) {
        window->Invalidate();
        return;
    }
    if (window->Hwnd() == platform::kNoWindow) return;
    Canvas& buffer = window->BackBuffer(false);
    const Rect saved = buffer.ClipRect();
    const Rect abs = AbsoluteRect();
    // With x 100, width 80, left 5 and right 10 this covers x 95, width 95.
    const Rect widened{abs.x - left, abs.y, abs.w + left + right, abs.h};
    Rect area = widened;
    Rect clip;
    if (AbsoluteClipRect(clip)) {
        Rect narrowed = area;
        if (RectIntersect(narrowed, clip)) area = narrowed;
    }
    // Drawn from back to front: the background, the widget, then the window's overlay, which would
    // otherwise be lost under the widget.
    if (buffer.SetClipRect(area.x, area.y, area.w, area.h)) {
        PaintBackground(true);
        Paint();
        window->PaintOverlay();
        PresentBlt(buffer, *window, widened.x, widened.y, widened.w, widened.h);
    }
    // The buffer serves other painting as well, so the caller's clip is put back.
    buffer.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

// The focus is dealt with first, because finding the window needs parent_, which RemoveChild
// clears. The window's field is cleared directly, so OnKillFocus does not run on a widget that is
// going away.
void GuiWidget::Detach() {
    // The window's focus and the parent's capture must not outlive the widget.
    // (Only ancestors are looked at: while a window itself is destroyed it is no window any more.)
    for (GuiWidget* p = parent_; p; p = p->parent_) {
        if (!(p->flags_ & kElementWindow)) continue;
        auto* window = static_cast<GuiWindow*>(p);
        if (window->Focused() == this) window->SetFocusedField(nullptr);
        break;
    }
    if (parent_) parent_->RemoveChild(this);
    Gui::RemoveTickListener(this);
    ReleaseSharedBackBuffer(*this);
    Gui::ReleasePopupCanvas(this);
    if (ownCanvas_) ownCanvas_->Free();
    hovered_ = false;
}

GuiWindow* GuiWidget::TopWindow() const {
    // Without a running toolkit there is no window to find, which turns Redraw and the focus calls
    // into no-ops.
    if (!Gui::IsRunning()) return nullptr;
    const GuiWidget* w = this;
    while (w) {
        // The cast relies on the flag being set only on GuiWindow objects. The walk starts at the
        // widget itself, so a window finds itself.
        if (w->flags_ & kElementWindow) return static_cast<GuiWindow*>(const_cast<GuiWidget*>(w));
        w = w->parent_;
    }
    return nullptr;
}

platform::WindowHandle GuiWidget::TopHwnd() const {
    const GuiWindow* window = TopWindow();
    return window ? window->Hwnd() : platform::kNoWindow;
}

bool GuiWidget::IsShownInWindow() const {
    const GuiWidget* w = this;
    while (w) {
        // Tested before the window flag, so a hidden window counts as not shown.
        if (w->hidden_) return false;
        if (w->flags_ & kElementWindow) return true;
        w = w->parent_;
    }
    return false;
}

void GuiWidget::AbsoluteRect(Rect& out) const {
    if (!parent_) {
        out.Set(0, 0, w_, h_);
        return;
    }
    std::int32_t x = x_, y = y_;
    // Stops below the window, whose own position is not part of coordinates inside it. A button at
    // 10,5 in a panel at 20,30 gives 30,35.
    for (const GuiWidget* p = parent_; p && !(p->flags_ & kElementWindow); p = p->parent_) {
        x += p->x_;
        y += p->y_;
    }
    out.Set(x, y, w_, h_);
}

Rect GuiWidget::AbsoluteRect() const {
    Rect r;
    AbsoluteRect(r);
    return r;
}

bool GuiWidget::AbsoluteClipRect(Rect& out) const {
    // A clip_ without width means no clipping. Otherwise clip_ is relative to the parent, hence
    // the parent's origin is added.
    if (clip_.w <= 0 || !parent_) return false;
    const Rect p = parent_->AbsoluteRect();
    out.Set(clip_.x + p.x, clip_.y + p.y, clip_.w, clip_.h);
    return true;
}

bool GuiWidget::UpdateHover(std::int32_t x, std::int32_t y) {
    // Half-open: a width of 80 accepts x 0 to 79.
    bool inside = x >= 0 && x < w_ && y >= 0 && y < h_;
    // x and y are relative to the widget but clip_ to its parent, so the position is added back: 5
    // in a widget at 20 is tested as 25.
    if (inside && clip_.w > 0) inside = clip_.Contains(x + x_, y + y_);
    const bool changed = inside != hovered_;
    hovered_ = inside;
    return changed;
}

bool GuiWidget::HasFocus() const {
    const GuiWindow* window = TopWindow();
    return window && window->Focused() == this;
}

void GuiWidget::SetFocus() {
    GuiWindow* window = TopWindow();
    if (!window || window->Focused() == this) return;
    // The old widget is told while the window still names it, and the new one after the window
    // names it, so HasFocus is true in both handlers. KillFocus clears the field first, so there
    // it is false.
    if (GuiWidget* previous = window->Focused()) previous->OnKillFocus();
    window->SetFocusedField(this);
    OnSetFocus();
}

void GuiWidget::KillFocus() {
    GuiWindow* window = TopWindow();
    if (!window || window->Focused() != this) return;
    window->SetFocusedField(nullptr);
    OnKillFocus();
}

Canvas& GuiWidget::BackBuffer(bool resetClip) {
    if (ownCanvas_ && w_ > 0 && h_ > 0) {
        if (ownCanvas_->Width() != w_ || ownCanvas_->Height() != h_) {
            // Read before Free so that the resized canvas keeps its kind. Resizing discards the
            // old pixels, so the widget has to be drawn again.
            const bool alpha = ownCanvas_->HasAlpha();
            ownCanvas_->Free();
            ownCanvas_->Create(w_, h_, alpha);
            ownCanvas_->MakeGdiBacked();
        }
        if (resetClip) ownCanvas_->SetClipRect(0, 0, w_, h_);
        return *ownCanvas_;
    }
    return SharedBackBuffer(*this);
}

void GuiWidget::CreateOwnCanvas() {
    if (!ownCanvas_) ownCanvas_ = std::make_unique<Canvas>();
    ownCanvas_->MakeGdiBacked();
}

namespace {

// The shared back buffer and the widget that last grew it; UI thread only.
struct SharedBuffer {
    Canvas canvas;
    const GuiWidget* owner = nullptr;
};

SharedBuffer& Shared() {
    static auto* shared = new SharedBuffer;  // kept past static destruction: windows may outlive it
    return *shared;
}

}  // namespace

Canvas& SharedBackBuffer(const GuiWidget& widget) {
    SharedBuffer& s = Shared();
    const std::int32_t w = widget.GetWidth();
    const std::int32_t h = widget.GetHeight();
    if (s.canvas.Width() < w || s.canvas.Height() < h) {
        // Each axis grows by itself: a 400 x 100 buffer asked for 300 x 200 becomes 400 x 200.
        // Growing discards what was drawn.
        const std::int32_t nw = std::max(s.canvas.Width(), w);
        const std::int32_t nh = std::max(s.canvas.Height(), h);
        s.canvas.Free();
        s.canvas.Create(nw, nh, true);
        s.canvas.MakeGdiBacked();
        s.owner = &widget;
    }
    // The canvas may be larger than this widget, so drawing is limited to the widget's size on
    // each call.
    s.canvas.SetClipRect(0, 0, w, h);
    return s.canvas;
}

void ReleaseSharedBackBuffer(const GuiWidget& widget) {
    SharedBuffer& s = Shared();
    // Only the widget that last grew the buffer frees it; the next SharedBackBuffer call then
    // creates it anew.
    if (s.owner != &widget) return;
    s.canvas.Free();
    s.owner = nullptr;
}
