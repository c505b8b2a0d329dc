#include "app/player/PlayerBarWindow.h"

#include <string>
#include <vector>

#include "app/player/PlayerLink.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "gui/controls/ImageButton.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/Theme.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/GuiLoop.h"
#include "library/filling/FillingWorkers.h"
#include "platform/window/NativeWindow.h"

PlayerLink& PlayerBarWindow::Link() const { return link_ ? *link_ : EnginePlayerLink(); }

void PlayerBarWindow::SetCell(ImageButton& button, Surface& sheet, std::int32_t x, std::int32_t y,
                              std::int32_t size) {
    const Rect saved = sheet.ClipRect();
    sheet.SetClipRect(x, y, size, size);
    button.SetImage(&sheet);
    sheet.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

void PlayerBarWindow::ShowIf(GuiWidget& widget, bool show) {
    if (show)
        widget.Show();
    else
        widget.Hide();
}

void PlayerBarWindow::PostToMainWindow(std::uintptr_t code) {
    const platform::WindowHandle main = GetMainWindow();
    if (main != platform::kNoWindow) platform::PostMessage(main, WM_APP_NOTIFY, code, 0);
}

void PlayerBarWindow::PaintMarkSpots(const ImageButton& favourite, const ImageButton& neverPlay) {
    if (!favourite.IsVisible()) return;
    PlayerLink& link = Link();
    if (link.IsFavourite()) PaintMarkSpot(favourite, hoverFade_);
    if (link.IsBanned()) PaintMarkSpot(neverPlay, hoverFade_);
}

void PlayerBarWindow::PaintMarkSpot(const ImageButton& button, std::uint8_t alpha) {
    if (alpha == 0) return;
    const std::uint32_t color = Theme::ActionColor() & 0x00FFFFFFu;
    const Surface& soft = Skin::SoftSpot20();
    if (soft.IsEmpty()) return;
    if (spot_.IsEmpty() || spotColor_ != color || spotAlpha_ != alpha) {
        // The spot's shape, coloured and faded once per colour and fade.
        if (!spot_.Create(soft.Width(), soft.Height(), true)) return;
        spot_.SetColor(0xFF000000u | color);
        spot_.FillRect(0, 0, soft.Width(), soft.Height());
        for (std::int32_t y = 0; y < soft.Height(); ++y)
            for (std::int32_t x = 0; x < soft.Width(); ++x)
                spot_.SetPixelAlpha(x, y,
                                    static_cast<std::uint8_t>((soft.GetPixel(x, y) >> 24) * alpha / 255));
        spotColor_ = color;
        spotAlpha_ = alpha;
    }
    BackBuffer(false).DrawSurface(spot_, button.GetX() - 2, button.GetY() - 2, false);
}

std::intptr_t PlayerBarWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    // Closing the player ends the program (the run loop saves and stops after the UI loop).
    if (msg == platform::WM_CLOSE) {
        Gui::Shutdown();
        return 0;
    }
    return DockingWindow::HandleMessage(msg, wParam, lParam);
}

bool PlayerBarWindow::WindowDoubleClick() {
    if (DockingWindow::WindowDoubleClick()) return true;
    PostToMainWindow(NOTIFY_TOGGLE_PLAYER_MODE);
    return true;
}

void PlayerBarWindow::WindowRButtonDown() {
    if (IsEnabled() && GuiContainer::RButtonDown()) {
        if (Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
        return;
    }
    PostToMainWindow(NOTIFY_SHOW_MAIN_MENU);
}

void PlayerBarWindow::WindowWheel(std::int32_t notches) {
    PlayerLink& link = Link();
    for (std::int32_t i = 0; i < notches; ++i) link.VolumeUp();
    for (std::int32_t i = 0; i > notches; --i) link.VolumeDown();
}

void PlayerBarWindow::DragEnter(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                                std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
}

void PlayerBarWindow::DragOver(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) {
    effect = platform::DROPEFFECT_COPY;
}

void PlayerBarWindow::Drop(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                           std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
    if (data.paths.empty()) return;
    std::vector<std::u16string> paths;
    paths.reserve(data.paths.size());
    for (const std::string& path : data.paths) paths.push_back(Utf8ToWide(path));
    // The filling waits in a loop that keeps pumping and ticking the windows.
    AddDropToDefaultList(paths);
}
