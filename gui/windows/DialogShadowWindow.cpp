#include "gui/windows/DialogShadowWindow.h"

#include <algorithm>
#include <cmath>

#include "gui/windows/DialogWindow.h"
#include "platform/window/NativeWindow.h"

DialogShadowWindow::DialogShadowWindow() {
    minWidth_ = minHeight_ = 1;
    maxWidth_ = maxHeight_ = 0;
    clickThrough_ = true;
    companion_ = true;
    CreateOwnCanvas();
}

DialogShadowWindow::~DialogShadowWindow() { GuiWindow::Destroy(); }

bool DialogShadowWindow::Create(DialogWindow& dialog, std::int32_t side) {
    Destroy();
    dialog_ = &dialog;
    side_ = side;
    drawnW_ = drawnH_ = 0;
    depth_ = dialog.Depth();
    strength_ = depth_ * 6 + 128;
    Place();
    if (!GuiWindow::Create(dialog.Hwnd(), false, kCreatePopup | kCreateLayered)) return false;
    // A shadow on a desktop that does not compose would be a black band.
    if (!platform::IsCompositionOn()) platform::ShowNativeWindow(Hwnd(), false);
    return true;
}

void DialogShadowWindow::Place() {
    if (!dialog_) return;
    const Rect d = dialog_->GetRect();
    constexpr std::int32_t t = kThickness;
    switch (side_) {
        case 0:
            SetBounds(d.x - t, d.y - t, d.w + 2 * t, t);
            break;
        case 1:
            SetBounds(d.x - t, d.y + d.h, d.w + 2 * t, t);
            break;
        case 2:
            SetBounds(d.x - t, d.y, t, d.h);
            break;
        default:
            SetBounds(d.x + d.w, d.y, t, d.h);
            break;
    }
}

std::intptr_t DialogShadowWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    const std::intptr_t result = GuiWindow::HandleMessage(msg, wParam, lParam);
    // The desktop tells sizes after the fact, and may tell one the window has already left (an
    // older request's answer after a newer one): the shadow is drawn again at whatever it tells.
    if (msg == platform::WM_SIZE && Hwnd() != platform::kNoWindow && (drawnW_ != w_ || drawnH_ != h_))
        Paint();
    if (msg == platform::WM_DWMCOMPOSITIONCHANGED && Hwnd() != platform::kNoWindow) {
        platform::ShowNativeWindow(Hwnd(), platform::IsCompositionOn() && !hidden_);
        Paint();
    }
    return result;
}

void DialogShadowWindow::Paint() {
    dirty_ = false;
    if (Hwnd() == platform::kNoWindow || !platform::IsCompositionOn()) return;
    // A canvas of a new size holds whatever memory it was given: it is drawn before it is shown.
    if (drawnW_ != w_ || drawnH_ != h_) PaintShadow(depth_, strength_);
    if (drawnW_ != w_ || drawnH_ != h_) return;
    Canvas& canvas = BackBuffer(false);
    // Black with alpha only: already premultiplied.
    canvas.SetClipRect(0, 0, w_, h_);
    PresentLayered(canvas, *this);
}

void DialogShadowWindow::PaintShadow(std::int32_t depth, std::int32_t a) {
    // 1.
    depth = std::clamp(depth, 0, 28);
    Canvas& s = BackBuffer(true);
    drawnW_ = drawnH_ = 0;
    if (s.IsEmpty()) return;
    s.Fill(0);
    drawnW_ = w_;
    drawnH_ = h_;
    depth_ = depth;
    strength_ = a;
    // 2. A quarter of a radial falloff centred 27 pixels inside the dialog's corner.
    std::uint8_t table[56][56] = {};
    const std::int32_t b = depth + 28;
    const std::int32_t c = b * 9 / 8;
    for (std::int32_t si = 0; si < 56; ++si)
        for (std::int32_t ii = 0; ii < 56; ++ii) {
            if (si >= b || ii >= b) continue;
            const double r = std::sqrt(double(si) * si + double(ii) * ii);
            const double f = (depth + 27) - r;
            if (f > 0 && f < c)
                table[si][ii] =
                    static_cast<std::uint8_t>(std::min<double>(255, std::trunc(a * f * f / (double(c) * c))));
        }
    const auto raise = [](std::uint8_t& v) { v = v < 223 ? static_cast<std::uint8_t>(v + 32) : 255; };
    for (std::int32_t si = 0; si <= 28; ++si) raise(table[si][28]);
    for (std::int32_t ii = 0; ii <= 27; ++ii) raise(table[28][ii]);
    // 3. Only the alpha bytes; every write is cut to the canvas, so low dialogs are safe.
    const std::int32_t W = w_, H = h_;
    const auto put = [&](std::int32_t x, std::int32_t y, std::uint8_t v) { s.SetPixelAlpha(x, y, v); };
    switch (side_) {
        case 0:
            for (std::int32_t j = 0; j < 28; ++j) {
                for (std::int32_t x = 56; x <= W - 57; ++x) put(x, j, table[0][55 - j]);
                for (std::int32_t i = 0; i < 56; ++i) {
                    put(i, j, table[55 - i][55 - j]);
                    put(W - 56 + i, j, table[i][55 - j]);
                }
            }
            break;
        case 1:
            for (std::int32_t j = 0; j < 28; ++j) {
                for (std::int32_t x = 56; x <= W - 57; ++x) put(x, j, table[0][28 + j]);
                for (std::int32_t i = 0; i < 56; ++i) {
                    put(i, j, table[55 - i][28 + j]);
                    put(W - 56 + i, j, table[i][28 + j]);
                }
            }
            break;
        case 2:
            for (std::int32_t i = 0; i < 28; ++i) {
                for (std::int32_t y = 28; y <= H - 29; ++y) put(i, y, table[0][55 - i]);
                for (std::int32_t j = 0; j < 28; ++j) {
                    put(i, j, table[55 - i][27 - j]);
                    put(i, H - 28 + j, table[55 - i][j]);
                }
            }
            break;
        default:
            for (std::int32_t i = 0; i < 28; ++i) {
                for (std::int32_t y = 28; y <= H - 29; ++y) put(i, y, table[0][28 + i]);
                for (std::int32_t j = 0; j < 28; ++j) {
                    put(i, j, table[28 + i][27 - j]);
                    put(i, H - 28 + j, table[28 + i][j]);
                }
            }
            break;
    }
}
