/*
 * Shows a text with one or two buttons and returns the answer. ShowMessageDialog keeps the dialog
 * on its stack, Open wraps the text, derives the height from the line count, creates the window
 * and then places the buttons, and RunModal runs until the dialog ends. The answer lives in
 * result_, a member of the dialog object rather than of the window, so it can be read after
 * Destroy. Scrolling changes only firstLine_; PaintBackground draws visibleLines_ lines from
 * there.
 */
#include "gui/dialogs/MessageDialog.h"

#include <algorithm>

#include "gui/controls/ControlCanvas.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "platform/window/VirtualKeys.h"

namespace {

constexpr std::int32_t kMargin = 10;
// The margins above and below the text together with the button row.
constexpr std::int32_t kChrome = 50;
constexpr std::int32_t kButtonWidth = 80;
constexpr std::int32_t kButtonHeight = 20;
constexpr std::int32_t kWheelLines = 3;

}  // namespace

MessageDialog::MessageDialog() = default;

// The body runs before the members are destroyed, so the window goes while the buttons and the
// text still exist.
MessageDialog::~MessageDialog() { MessageDialog::Destroy(); }

bool MessageDialog::Open(platform::WindowHandle parent, std::u16string_view text, std::int32_t buttons) {
    // 1.
    const std::int32_t width = std::clamp(w_, kMinWidth, kMaxWidth);
    // The width goes in before the text so that SetText wraps at the final width; LineCount is
    // right only after both. A dialog 360 wide wraps at 340.
    text_.SetWidth(width - 2 * kMargin);
    text_.SetText(text);
    const std::int32_t lines = text_.LineCount();
    // Three lines give 3 * 19 + 50 = 107.
    std::int32_t height = lines * kLineHeight + kChrome;
    // 2. A dialog taller than its maximum or the monitor would push its buttons out of reach: it
    // stops there, and the lines that do not fit scroll.
    Rect monitor;
    GetMonitorRectAtCursor(monitor);
    std::int32_t limit = monitor.h;
    if (maxHeight_ > 0) limit = std::min(limit, maxHeight_);
    // Leaves room for at least one line (19 + 50 = 69), even under a smaller maxHeight_.
    limit = std::max(limit, kLineHeight + kChrome);
    height = std::min(height, limit);
    // The division drops a partly fitting line: a height of 300 shows 250 / 19 = 13 lines, which
    // end at y 257, above the buttons at 270.
    visibleLines_ = (height - kChrome) / kLineHeight;
    firstLine_ = 0;
    Rect r{0, 0, width, height};
    RectCenterIn(r, monitor);
    SetBounds(r.x, r.y, r.w, r.h);
    // Escape closes without touching result_, so it must already be 0 here.
    result_ = 0;
    SetTopmost(true);
    left_.Destroy();
    right_.Destroy();
    ok_ = nullptr;
    cancel_ = nullptr;
    if (!DialogWindow::Create(parent)) {
        Destroy();
        return false;
    }
    // 3.
    const std::int32_t buttonY = h_ - 30;
    // A single button takes the right-hand slot whatever its role; left_ is used only as OK beside
    // Cancel. At width 360 left_ spans x 190 to 270 and right_ 270 to 350.
    if (buttons == kMessageCancel) {
        cancel_ = &right_;
    } else if (buttons == kMessageOkCancel) {
        ok_ = &left_;
        cancel_ = &right_;
    } else {
        ok_ = &right_;
    }
    if (ok_ == &left_) {
        left_.SetCaption(u"确定");
        left_.SetBounds(w_ - 170, buttonY, kButtonWidth, kButtonHeight);
        left_.Create(this);
    }
    right_.SetCaption(cancel_ == &right_ ? u"取消" : u"确定");
    right_.SetBounds(w_ - 90, buttonY, kButtonWidth, kButtonHeight);
    right_.Create(this);
    // 4.
    TakeFocus();
    return true;
}

void MessageDialog::PaintBackground(bool) {
    Canvas& b = BackBuffer(false);
    b.SetColor(Theme::PanelColor(false));
    b.FillRect(0, 0, w_, h_);
    b.SetColor(Theme::TextColor(false, false));
    for (std::int32_t row = 0; row < visibleLines_; ++row)
        text_.DrawLine(b, firstLine_ + row,
                       Rect{kMargin, kMargin + kLineHeight * row, w_ - 2 * kMargin, kLineHeight});
    // While the text scrolls, small triangles in the right margin tell that more lies above or below.
    Surface& sheet = Skin::Gui15();
    const auto mark = [&](std::int32_t sx, std::int32_t y) {
        CellScope cell(sheet, Rect{sx, 15, 10, 10});
        if (!cell.active()) return;
        b.SetColor((Theme::ContrastColor() & 0x00FFFFFFu) | 0x80000000u);
        b.DrawSurfaceTinted(sheet, w_ - kMargin, y, 0);
    };
    if (firstLine_ > 0) mark(105, kMargin + 4);
    // With 20 lines, 13 of them visible, the lower mark goes at firstLine_ 7, where 7 + 13 reaches
    // the count.
    if (firstLine_ + visibleLines_ < text_.LineCount()) mark(125, kMargin + kLineHeight * visibleLines_ - 14);
}

void MessageDialog::OnButtonClick(GuiWidget* child) {
    if (child == ok_)
        result_ = 1;
    else if (child == cancel_)
        result_ = 0;
    else
        return;
    Destroy();
}

bool MessageDialog::OnWmKeyDown(std::uint32_t vk, std::intptr_t) {
    switch (vk) {
        case platform::VK_ESCAPE:
            Destroy();
            return true;
        case platform::VK_UP:
            ScrollTo(firstLine_ - 1);
            return true;
        case platform::VK_DOWN:
            ScrollTo(firstLine_ + 1);
            return true;
        // A page keeps one line of the previous view: 13 visible lines move by 12. The minimum of
        // 1 lets a one-line view move too.
        case platform::VK_PRIOR:
            ScrollTo(firstLine_ - std::max(visibleLines_ - 1, 1));
            return true;
        case platform::VK_NEXT:
            ScrollTo(firstLine_ + std::max(visibleLines_ - 1, 1));
            return true;
        default:
            return false;
    }
}

void MessageDialog::WindowWheel(std::int32_t notches) {
    DialogWindow::WindowWheel(notches);
    ScrollTo(firstLine_ - notches * kWheelLines);
}

void MessageDialog::ScrollTo(std::int32_t line) {
    // 20 lines with 13 visible stop at 7. When everything fits this is 0, so the clamp range is
    // never reversed.
    const std::int32_t last = std::max(text_.LineCount() - visibleLines_, 0);
    line = std::clamp(line, 0, last);
    if (line == firstLine_) return;
    firstLine_ = line;
    Invalidate();
}

std::int32_t ShowMessageDialog(platform::WindowHandle parent, std::u16string_view text, std::int32_t buttons,
                               std::int32_t width) {
    Gui::RequestCursorRefresh();
    MessageDialog dialog;
    dialog.SetWidth(width);
    if (!dialog.Open(parent, text, buttons)) return 0;
    dialog.RunModal();
    return dialog.Result();
}
