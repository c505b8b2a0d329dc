/*
 * Drives the strips around a framed window, with part_ choosing the behaviour. Place derives a
 * strip's bounds from the owner's rectangle, and Paint draws either the caption or a border made
 * of alpha alone. The caption bar also takes the mouse: it writes the hovered and pressed button
 * into the owner, which acts on release, and starts the owner's resize or move loops. SetOwner has
 * to come before Create, which also needs the owner's native window to exist.
 */
#include "gui/windows/FrameBorderWindow.h"

#include <algorithm>

#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/Blur.h"
#include "gui/windows/Docking.h"
#include "gui/windows/FramedWindow.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

FrameBorderWindow::FrameBorderWindow() {
    minWidth_ = minHeight_ = 1;
    maxWidth_ = maxHeight_ = 0;
}

FrameBorderWindow::~FrameBorderWindow() { FrameBorderWindow::Destroy(); }

void FrameBorderWindow::SetOwner(FramedWindow* owner, std::int32_t part) {
    owner_ = owner;
    part_ = part;
    blurEnabled_ = part == 0;
    clickThrough_ = part != 0;
    companion_ = true;
}

// Place runs before the native window is made, so the strip starts with its final bounds. Destroy
// keeps owner_ and part_, which lets Create be called again.
bool FrameBorderWindow::Create() {
    if (!owner_ || owner_->Hwnd() == platform::kNoWindow) return false;
    Destroy();
    Place();
    if (!GuiWindow::Create(owner_->Hwnd(), false, kCreatePopup | kCreateLayered)) return false;
    FollowComposition();
    Paint();
    return true;
}

void FrameBorderWindow::Destroy() {
    region_ = {};
    // No real size equals -1, so the next WindowRegion call builds the region anew.
    regionW_ = regionH_ = -1;
    GuiWindow::Destroy();
}

void FrameBorderWindow::Place() {
    if (!owner_) return;
    Rect r = owner_->GetRect();
    // During the opening the frame surrounds a smaller rectangle with the same centre. With a =
    // 188 and r.w = 400 the width is 67 * 400 / 255 = 105, and x moves right by 147. The minimum
    // of 4 keeps the strips from having no width at the start.
    if (const std::int32_t a = owner_->OpenAnimation(); a != 0) {
        const std::int32_t w = std::max<std::int32_t>(4, static_cast<std::int32_t>(std::int64_t{255 - a} * r.w / 255));
        const std::int32_t h = std::max<std::int32_t>(4, static_cast<std::int32_t>(std::int64_t{255 - a} * r.h / 255));
        r = {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
    }
    // The side strips also cover the height of the caption and the bottom strip, which closes the
    // corners. For an owner at (100, 100) of 300 by 200, the caption is at (100, 81) and 19 high,
    // the bottom strip at (100, 300), and the left one at (98, 81) and 221 high.
    switch (part_) {
        case 0: SetBounds(r.x, r.y - kCaptionHeight, r.w, kCaptionHeight); break;
        case 1: SetBounds(r.x, r.y + r.h, r.w, kBorder); break;
        case 2: SetBounds(r.x - kBorder, r.y - kCaptionHeight, kBorder, r.h + kCaptionHeight + kBorder); break;
        case 3: SetBounds(r.x + r.w, r.y - kCaptionHeight, kBorder, r.h + kCaptionHeight + kBorder); break;
        default: return;
    }
    if (part_ == 0) Aero::ApplyBlurBehind(*this);
}

// The caption bar is left out because it stays visible without composition, where its painting is
// flattened to opaque.
void FrameBorderWindow::FollowComposition() {
    if (part_ == 0 || Hwnd() == platform::kNoWindow) return;
    platform::ShowNativeWindow(Hwnd(), platform::IsCompositionOn() && !hidden_);
}

std::intptr_t FrameBorderWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // The caption bar pressed brings the window it belongs to forward, with its frame windows, and
    // gives it the keyboard: the bar itself never holds it. Dimmed with its window under a modal
    // dialog, the bar acts on nothing and leaves the keyboard with the dialog, which comes back
    // should the desktop have taken it away.
    if (owner_ && (msg == platform::WM_LBUTTONDOWN || msg == platform::WM_RBUTTONDOWN)) {
        if (!owner_->IsEnabled()) {
            platform::BringModalWindowForward();
            return 0;
        }
        owner_->Raise();
        if (owner_->Hwnd() != platform::kNoWindow) platform::SetKeyboardFocus(owner_->Hwnd());
    }
    const std::intptr_t result = GuiWindow::HandleMessage(msg, wParam, lParam);
    if (msg == platform::WM_DWMCOMPOSITIONCHANGED) {
        FollowComposition();
        Paint();
    }
    return result;
}

void FrameBorderWindow::Paint() {
    dirty_ = false;
    if (Hwnd() == platform::kNoWindow || !owner_) return;
    // The borders would show as black bars on a desktop that does not compose.
    if (part_ != 0 && !platform::IsCompositionOn()) return;
    Canvas& b = BackBuffer(true);
    if (part_ == 0) PaintCaption(b);
    else PaintBorder(b);
    // Resets whatever clip the drawing left, so that the whole strip is premultiplied. This comes
    // last, as the drawing steps work with straight alpha.
    b.SetClipRect(0, 0, w_, h_);
    b.Premultiply();
    PresentLayered(b, *this);
}

void FrameBorderWindow::PaintBorder(Surface& b) {
    // The colour stays black throughout; only the alpha values below shape the edge.
    b.Fill(0);
    const std::int32_t h = h_;
    if (part_ == 1) {
        b.SetAlphaHLine(0, w_ - 1, h - 2, 112);
        b.SetAlphaHLine(0, w_ - 1, h - 1, 16);
        return;
    }
    // The left border; the right one is its mirror image.
    static constexpr std::uint8_t kTop[7][2] = {{0, 0}, {0, 0}, {0, 16}, {4, 32}, {8, 80}, {16, 104}, {16, 112}};
    // Column 0 is the outer edge on both sides. For the right strip, 2 pixels wide, it maps to x =
    // 1 and column 1 maps to x = 0.
    const auto column = [&](std::int32_t c) { return part_ == 2 ? c : w_ - 1 - c; };
    for (std::int32_t r = 0; r < 7; ++r)
        for (std::int32_t c = 0; c < 2; ++c)
            if (kTop[r][c]) b.SetPixelAlpha(column(c), r, kTop[r][c]);
    b.SetAlphaVLine(column(0), 7, h - 2, 16);
    b.SetAlphaVLine(column(1), 7, h - 3, 112);
    b.SetPixelAlpha(column(0), h - 1, 8);
    b.SetPixelAlpha(column(1), h - 2, 56);
    b.SetPixelAlpha(column(1), h - 1, 16);
}

const BlurRegion* FrameBorderWindow::WindowRegion() {
    if (part_ != 0) return nullptr;
    if (regionW_ != w_ || regionH_ != h_) {
        // The bottom lies 8 pixels below the bar, so only the upper corners come out rounded and
        // the lower side meets the window straight.
        region_ = MakeRoundRectRegion(0, 2, w_ + 1, h_ + 8, 3, 3);
        regionW_ = w_;
        regionH_ = h_;
    }
    return &region_;
}

ResizeEdge FrameBorderWindow::HitTestEdge(std::int32_t x, std::int32_t y) {
    if (!owner_ || x < 0 || y < 0 || x >= w_ || y >= h_) return kEdgeNone;
    const ResizeEdge mask = owner_->ResizeEdges();
    // Corners are tested before the sides they overlap: (3, 5) is the top left corner, while (3,
    // 10) is the left edge. A corner the owner does not allow falls through to the side tests.
    if (y < 7 && x < 7 && (mask & kEdgeTopLeft)) return kEdgeTopLeft;
    if (y < 7 && x >= w_ - 7 && (mask & kEdgeTopRight)) return kEdgeTopRight;
    if (y < 4 && (mask & kEdgeTop)) return kEdgeTop;
    if (x < 4 && (mask & kEdgeLeft)) return kEdgeLeft;
    if (x >= w_ - 4 && (mask & kEdgeRight)) return kEdgeRight;
    return handCursor_ ? kEdgeHand : kEdgeNone;
}

void FrameBorderWindow::WindowMouseMove(std::int32_t x, std::int32_t y) {
    if (!owner_ || !owner_->IsEnabled()) return;
    SetMousePosition(x, y);
    // While the button is held, the edge found before the press stays in force. A pressed caption
    // button still recorded with the button up was released elsewhere, so it is dropped without
    // acting.
    if (!leftPressed_) {
        currentEdge_ = HitTestEdge(x, y);
        if (owner_->pressedButton_ != -1) {
            owner_->pressedButton_ = -1;
            Paint();
        }
    }
    SetEdgeCursor(currentEdge_);
    const std::int32_t count = owner_->buttonCount_;
    // The buttons are 15 pixels wide and end 25 pixels before the right side, matching the strip
    // in PaintCaption. With w_ = 300 and three buttons, first is 230, and x = 250 gives button 1.
    const std::int32_t first = w_ - 15 * count - 25;
    std::int32_t button = -1;
    if (count > 0 && y > 2 && y < h_ - 1 && x >= first && x < w_ - 25) button = (x - first) / 15;
    if (button != owner_->hoveredButton_) {
        owner_->hoveredButton_ = button;
        Paint();
    }
    UpdateHover(x, y);
}

void FrameBorderWindow::WindowMouseLeave() {
    hovered_ = false;
    if (owner_ && owner_->hoveredButton_ != -1) {
        owner_->hoveredButton_ = -1;
        Paint();
    }
    if (moving_ == 0) SetEdgeCursor(kEdgeNone);
}

void FrameBorderWindow::WindowLButtonDown() {
    if (!owner_ || !owner_->IsEnabled()) return;
    if (currentEdge_ != kEdgeNone && currentEdge_ != kEdgeHand) {
        owner_->SetCurrentEdge(currentEdge_);
        owner_->FramedWindow::WindowLButtonDown();
        // Cleared by hand after the loop; left set, it would make WindowMouseMove keep the old
        // edge.
        leftPressed_ = false;
        return;
    }
    if (owner_->hoveredButton_ >= 0) {
        // A press is only recorded here. OnCaptionClick acts on release, and only if the same
        // button is still hovered.
        owner_->pressedButton_ = owner_->hoveredButton_;
        Paint();
        return;
    }
    // Anywhere else the bar moves its window.
    platform::PumpMessages();
    Gui::Tick(true);
    platform::PumpMessages();
    // Messages handled during the pumping may have closed the owner's window, so it is checked
    // again before the move begins.
    if (!owner_ || owner_->Hwnd() == platform::kNoWindow) return;
    Docking::ComputeGroup(*owner_);
    owner_->SetMoving(kMovingWindow);
    owner_->RunMoveSizeLoop(HTCAPTION);
    owner_->SetMoving(0);
    leftPressed_ = false;
}

void FrameBorderWindow::WindowLButtonUp() {
    if (owner_) owner_->OnCaptionClick();
}

bool FrameBorderWindow::WindowDoubleClick() {
    if (owner_) owner_->OnCaptionDoubleClick();
    return true;
}
