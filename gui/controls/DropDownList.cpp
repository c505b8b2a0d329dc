/*
 * Runs the popup list of a combo box from opening to closing. Open places and creates the window,
 * then posts itself a message to take the keyboard again once the opening press is over. Tick then
 * watches for lost activation or a cleared stayOpen_ and posts WM_CLOSE, whose handler does the
 * closing. Rows are not child elements: painting and hit testing both compute them from offset_
 * and kRowHeight, so the two must agree. combo_ is set only while the list is open, and the items
 * are read through it each time.
 */
#include "gui/controls/DropDownList.h"

#include <algorithm>

#include "gui/controls/ComboBox.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"
#include "platform/window/WindowMessages.h"

namespace {

constexpr std::int32_t kTextLeft = 15;
// Posted to the list when it opens: by the time it arrives the press that opened the list is
// handled, and a dialog that activated itself for that press has done so.
constexpr std::uint32_t kTakeActivation = platform::WM_USER + 0x134;

std::uint32_t WithAlpha(std::uint32_t argb, std::uint32_t alpha) {
    return (argb & 0x00FFFFFFu) | (alpha << 24);
}

}  // namespace

DropDownList::DropDownList() {
    flags_ |= kElementPopup;
    // An empty list is 5 px high: below the dialogs' usual minimum.
    SetMinSize(1, 1);
}

DropDownList::~DropDownList() { Close(); }

std::int32_t DropDownList::ItemCount() const {
    return combo_ ? static_cast<std::int32_t>(combo_->Items().size()) : 0;
}

// Starts from a closed list with fresh counters, so nothing of an earlier opening carries over.
// The window has to exist before the scroll bar is set up, and combo_ must be set before
// UpdateScrollRange, because ItemCount answers 0 without it.
bool DropDownList::Open(ComboBox& combo) {
    // 1.
    Close();
    stayOpen_ = true;
    wasActive_ = false;
    activationPending_ = false;
    waitTicks_ = 0;
    openTicks_ = 0;
    // 2.
    GuiWindow* owner = combo.TopWindow();
    if (!owner) return false;
    const Rect at = combo.AbsoluteRect();
    const std::int32_t items =
        static_cast<std::int32_t>(std::min<std::size_t>(combo.Items().size(), kMaxRows));
    // Three items give 63 px, thirty give 12 rows or 252 px, and none gives the minimum of 5 px.
    Rect r{owner->GetX() + at.x, owner->GetY() + at.y + kDropOffset, at.w,
           std::max(items * kRowHeight, kMinHeight)};
    RectKeepOnMonitor(r);
    SetBounds(r.x, r.y, r.w, r.h);
    // 3.
    SetTopmost(owner->IsTopmost());
    if (!Create(owner->Hwnd())) {
        Close();
        return false;
    }
    // 4.
    combo_ = &combo;
    bar_.SetBounds(w_ - DropDownScrollBar::kThickness, 0, DropDownScrollBar::kThickness, h_);
    bar_.Create(false, ScrollBar::kTrackSoft, this, ScrollBar::kKnobSoftDisc, true);
    UpdateScrollRange();
    platform::SetKeyboardFocus(Hwnd());
    activationPending_ = true;
    platform::PostMessage(Hwnd(), kTakeActivation, 0, 0);
    return true;
}

void DropDownList::Close() {
    // The combo box is forgotten before the window goes, so whatever runs during the destruction
    // sees a list without items.
    combo_ = nullptr;
    hoveredRow_ = -1;
    DialogWindow::Destroy();
}

// Compares the content with the real height rather than with kMaxRows. Thirty items in 252 px are
// 630 px of content and give the range 0 to 378; twelve items fit exactly and get no bar.
void DropDownList::UpdateScrollRange() {
    const std::int32_t content = ItemCount() * kRowHeight;
    if (content > h_) {
        bar_.Show();
        bar_.SetRange(0, content - h_);
        bar_.SetProportion(content, h_);
    } else {
        offset_ = 0;
        bar_.Hide();
        bar_.Reset();
    }
}

std::int32_t DropDownList::RowsWidth() const {
    return bar_.IsVisible() ? w_ - DropDownScrollBar::kThickness : w_;
}

void DropDownList::Tick(bool force) {
    DialogWindow::Tick(force);
    // The base tick may have closed the window.
    if (!IsOpen()) return;
    bool lost = false;
    // Nothing is counted until the posted message has arrived. After that a list that was never
    // active is given up on the 26th inactive tick, and one that was active either takes the
    // keyboard back early on or counts as lost.
    if (!activationPending_) {
        if (openTicks_ < kLateActivationTicks) ++openTicks_;
        if (IsActive())
            wasActive_ = true;
        else if (!wasActive_)
            lost = ++waitTicks_ > kActivationWaitTicks;
        else if (openTicks_ < kLateActivationTicks && LostToLateActivation())
            platform::SetKeyboardFocus(Hwnd());
        else
            lost = true;
    }
    // Posting leaves the window alive until this tick is over; the WM_CLOSE handler then closes
    // it.
    if (lost || !stayOpen_) platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
}

bool DropDownList::LostToLateActivation() const {
    const platform::WindowHandle focus = platform::GetKeyboardFocus();
    if (focus == platform::kNoWindow || !combo_) return false;
    std::int32_t px = 0, py = 0;
    if (!platform::GetCursorPosition(px, py)) return false;
    const auto near = [&](const Rect& r) {
        return px >= r.x - 2 && py >= r.y - 2 && px <= r.x + r.w + 2 && py <= r.y + r.h + 2;
    };
    // The combo box's rectangle is relative to its window, while the pointer and the list are in
    // screen coordinates, so the window's position is added before comparing.
    Rect box = combo_->AbsoluteRect();
    if (const GuiWindow* top = combo_->TopWindow()) {
        box.x += top->GetX();
        box.y += top->GetY();
    }
    if (!near(GetRect()) && !near(box)) return false;
    return platform::IsNativeWindowOwnedBy(platform::GetNativeWindowOwner(Hwnd()), focus);
}

std::intptr_t DropDownList::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == platform::WM_CLOSE) {
        Close();
        Gui::RequestCursorRefresh();
        return 0;
    }
    if (msg == kTakeActivation) {
        // Cleared before the focus call, so that the WM_SETFOCUS it causes counts as the list
        // having been active.
        activationPending_ = false;
        platform::SetKeyboardFocus(Hwnd());
        return 0;
    }
    if (msg == platform::WM_SETFOCUS && !activationPending_) wasActive_ = true;
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}

void DropDownList::WindowMouseMove(std::int32_t x, std::int32_t y) {
    DialogWindow::WindowMouseMove(x, y);
    std::int32_t row = -1;
    if (y >= 0 && y < h_ && x >= 0 && x < RowsWidth()) {
        // With offset 15 a pointer at y = 30 is at content position 45, which is row 2. The sum is
        // taken in 64 bits so that it cannot overflow.
        row = static_cast<std::int32_t>((std::int64_t{y} + offset_) / kRowHeight);
        if (row >= ItemCount()) row = -1;
    }
    if (row == hoveredRow_) return;
    hoveredRow_ = row;
    Invalidate();
}

void DropDownList::WindowMouseLeave() {
    DialogWindow::WindowMouseLeave();
    if (hoveredRow_ < 0) return;
    hoveredRow_ = -1;
    Invalidate();
}

void DropDownList::WindowWheel(std::int32_t notches) {
    if (!IsHovered() || !bar_.IsVisible()) return;
    // A positive notch scrolls up by one row: 100 becomes 79. Only the bar is changed here; the
    // offset follows through DisplayValueChanged.
    bar_.SetValueUnlessDragging(bar_.Value() - notches * kRowHeight);
    Gui::RequestCursorRefresh();
}

void DropDownList::WindowLButtonDown() {
    // Calls the container's handler directly instead of the dialog's, which keeps a press from
    // moving the list. The open test comes last because handling the press may have closed the
    // window.
    if (IsEnabled() && GuiContainer::LButtonDown() && IsOpen()) platform::SetMouseCapture(Hwnd());
}

void DropDownList::WindowLButtonUp() {
    // A drag of the scroll bar that ends over a row chooses nothing.
    const bool barPressed = CapturedChild() != nullptr;
    DialogWindow::WindowLButtonUp();
    if (barPressed || hoveredRow_ < 0 || !combo_) return;
    // The choice is reported while the window still exists; clearing stayOpen_ lets the next tick
    // close it.
    combo_->Select(hoveredRow_);
    stayOpen_ = false;
}

void DropDownList::PaintBackground(bool) {
    Canvas& b = BackBuffer(false);
    b.SetColor(Theme::BodyColor(false));
    b.FillRect(0, 0, w_, h_);
    if (!combo_) return;
    const std::vector<std::u16string>& items = combo_->Items();
    const GuiFont& font = GetGuiFont(kGuiFontNormal);
    const std::int32_t textWidth = RowsWidth();
    platform::TextFormat format;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    Surface& sheet = Skin::Gui15();
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::int64_t top = static_cast<std::int64_t>(i) * kRowHeight - offset_;
        // A row cut off by the top edge is still drawn: at offset 15 row 0 starts at -15 and shows
        // 6 px, while at offset 21 it is skipped.
        if (top < -(kRowHeight - 1)) continue;
        if (top >= h_) break;
        const std::int32_t y = static_cast<std::int32_t>(top);
        const bool hovered = static_cast<std::int32_t>(i) == hoveredRow_;
        if (hovered) {
            b.SetColor(Theme::PanelColor(true));
            b.FillRect(0, y, w_, kRowHeight);
        }
        if (static_cast<std::int32_t>(i) == combo_->SelectedIndex()) {
            CellScope cell(sheet, Rect{95, 15, 10, 10});
            if (cell.active()) {
                b.SetColor(WithAlpha(Theme::ContrastColor(), hovered ? 0x80 : 0x40));
                b.DrawSurfaceTinted(sheet, 4, y + 6, 0);
            }
        }
        b.SetColor(Theme::TextColor(hovered));
        DrawText(b, font, items[i], Rect{kTextLeft, y, textWidth - kTextLeft, kRowHeight}, &format);
    }
}
