/*
 * Shows the eight quick switch cells in a small popup around the pointer. The panel turns mouse
 * positions into a hovered cell, paints from that, and passes presses to the cell functions. The
 * popup owns the panel, attaches it after the native window exists and detaches it on closing. Its
 * tick counts how long the pointer has been away and ends the popup through a posted close
 * message.
 */
#include "app/quickswitch/QuickSwitchPopup.h"

#include "app/hub/WindowOperations.h"
#include "app/quickswitch/QuickSwitchCells.h"
#include "app/skins/PlayerSkin.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/FontCache.h"
#include "gui/toolkit/TextDrawing.h"
#include "gui/toolkit/Theme.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"

namespace {

// The left edge of column n and the top of each row, in the panel.
std::int32_t CellX(std::int32_t n) { return 2 + 20 * n; }
constexpr std::int32_t kTopRowY = 3;

}  // namespace

void QuickSwitchPanel::Paint() {
    Canvas* canvas = ControlCanvas(*this);
    if (!canvas) return;
    const Rect abs = AbsoluteRect();
    Surface& sheet = Skin::MiniPlayer();
    for (std::int32_t row = 0; row < 2; ++row) {
        // With the panel 64 high the lower row starts at 45, matching the hit test in
        // QuickSwitchCellAt.
        const std::int32_t y = row == 0 ? kTopRowY : h_ - 19;
        for (std::int32_t n = 0; n < 4; ++n) {
            const std::int32_t cell = row == 0 ? n : kFirstOrderCell + n;
            const bool hot = cell == hovered_;
            const std::int32_t x = CellX(n);
            canvas->SetColor(Theme::PanelColor(hot));
            // The square reaches one pixel beyond the 16 pixel icon on every side.
            canvas->FillRect(abs.x + x - 1, abs.y + y - 1, 18, 18);
            const QuickSwitchCellLook look = QuickSwitchCellLookOf(cell);
            // The scope selects the icon's cell on the shared sheet for the tinted draw below; if
            // it is not active, the square stays without an icon.
            CellScope icon(sheet, Rect{look.iconX, look.iconY, 16, 16});
            if (!icon.active()) continue;
            canvas->SetColor(Theme::TextColor(hot, IsQuickSwitchCellActive(cell)));
            canvas->DrawSurfaceTinted(sheet, abs.x + x, abs.y + y, 0);
        }
    }
    // The label belongs to the strip between the rows, y 20 to 43 at height 64, and is drawn only
    // while a cell is hovered.
    if (hovered_ == kNoQuickSwitchCell) return;
    platform::TextFormat format;
    format.align = platform::TextAlign::Center;
    format.lineAlign = platform::TextAlign::Center;
    format.noWrap = true;
    canvas->SetColor(Theme::TextColor());
    DrawText(*canvas, GetGuiFont(kGuiFontNormal), QuickSwitchCellLookOf(hovered_).label,
             Rect{abs.x, abs.y + 20, w_, h_ - 40}, &format);
}

// The result tells whether the hovered cell changed, so moves within one cell report nothing new.
bool QuickSwitchPanel::MouseMove(std::int32_t x, std::int32_t y) {
    GuiWidget::MouseMove(x, y);
    const std::int32_t cell = QuickSwitchCellAt(x, y, h_);
    if (cell == hovered_) return false;
    hovered_ = cell;
    return true;
}

bool QuickSwitchPanel::MouseLeave() {
    GuiWidget::MouseLeave();
    if (hovered_ == kNoQuickSwitchCell) return false;
    hovered_ = kNoQuickSwitchCell;
    return true;
}

bool QuickSwitchPanel::LButtonDown() {
    // The cell under the press itself: a press may come without a move before it.
    hovered_ = QuickSwitchCellAt(MouseX(), MouseY(), h_);
    if (!PressQuickSwitchCell(hovered_)) return false;
    Redraw();
    return true;
}

QuickSwitchPopup::QuickSwitchPopup() {
    SetMinSize(kWidth, kHeight);
    SetMaxSize(kWidth, kHeight);
    SetResizeEdges(kEdgeNone);
    w_ = kWidth;
    h_ = kHeight;
}

QuickSwitchPopup::~QuickSwitchPopup() { Close(); }

bool QuickSwitchPopup::Open() {
    Close();
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    // Centres the popup: a pointer at 500, 300 puts the corner at 458, 267.
    SetBounds(x - kWidth / 2, y - kHeight / 2, kWidth, kHeight);
    SetTopmost(true);
    // The popup object is reused, so a count left from its last showing must not shorten this one.
    idleTicks_ = 0;
    if (!Create(platform::kNoWindow)) return false;
    platform::SetNativeWindowTitle(Hwnd(), kQuickSwitchTitle);
    // These margins leave the panel 80 x 64, the size the cell coordinates are laid out for.
    panel_.SetBounds(2, 1, w_ - 4, h_ - 2);
    AddChild(&panel_);
    Invalidate();
    return true;
}

void QuickSwitchPopup::Close() {
    panel_.Detach();
    // Clears the hovered cell, so the next opening does not start with an old cell highlighted and
    // named.
    panel_.MouseLeave();
    DialogWindow::Destroy();
}

bool QuickSwitchPopup::PointerOver() const {
    // Asked of the pointer, not of the last mouse message: a popup that opens under a resting
    // pointer counts as hovered before the pointer has moved.
    std::int32_t x = 0, y = 0;
    if (!platform::GetCursorPosition(x, y)) return false;
    // The right and bottom edges are exclusive: with x_ at 458, the last column inside is 541.
    return x >= x_ && y >= y_ && x < x_ + w_ && y < y_ + h_;
}

void QuickSwitchPopup::Tick(bool force) {
    if (IsOpen()) {
        if (PointerOver()) {
            // A single tick with the pointer over the popup starts the count again, so only an
            // unbroken absence closes it.
            idleTicks_ = 0;
        } else if (++idleTicks_ > kIdleTicks) {
            // The ninth tick away in a row gets here. Posting lets this tick finish, including the
            // base call below, before the window is destroyed; the reset keeps the next tick from
            // posting a second close.
            platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
            idleTicks_ = 0;
        }
    }
    DialogWindow::Tick(force);
}

void QuickSwitchPopup::PaintBackground(bool) { BackBuffer(false).Fill(Theme::PanelColor(false)); }

std::intptr_t QuickSwitchPopup::HandleMessage(std::uint32_t msg, std::uintptr_t wParam,
                                              std::intptr_t lParam) {
    // Handled here rather than in the base so that closing goes through Close, which also detaches
    // the panel and clears its hover.
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}

QuickSwitchPopup& GetQuickSwitchPopup() {
    // Kept to the end of the process like the other windows: its destructor would otherwise run
    // among the exit-time destructors, after the toolkit's registries.
    static QuickSwitchPopup* const popup = new QuickSwitchPopup();
    return *popup;
}

void ShowQuickSwitchPopup() { GetQuickSwitchPopup().Open(); }
void CloseQuickSwitchPopup() { GetQuickSwitchPopup().Close(); }
