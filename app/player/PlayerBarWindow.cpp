/*
 * Carries the behaviour the player windows share: clicks, wheel turns, double clicks, right
 * presses, drops and the close message become calls on the PlayerLink, messages posted to the main
 * window, additions to the default list or a shutdown of the UI loop. Opening starts with a close,
 * then makes the native window, then the elements through the derived class's CreateElements, then
 * the layout. Ticks and paints reach the derived hooks TickElements and UpdateTicker before the
 * base window's own work. The tinted mark spot is kept between paints and rebuilt when its colour
 * or fade changes.
 */
#include "app/player/PlayerBarWindow.h"

#include <string>
#include <vector>

#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/io/NativePath.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "gui/controls/ImageButton.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/Theme.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/windows/Docking.h"
#include "library/filling/FillingWorkers.h"
#include "platform/window/NativeWindow.h"

PlayerBarWindow::PlayerBarWindow(const Rect& defaultRect, std::int32_t minWidth, std::int32_t maxWidth,
                                 std::int32_t height) {
    x_ = defaultRect.x;
    y_ = defaultRect.y;
    w_ = defaultRect.w;
    h_ = defaultRect.h;
    SetResizeEdges(kEdgeLeft | kEdgeRight);
    SetMinSize(minWidth, height);
    SetMaxSize(maxWidth, height);
}

PlayerLink& PlayerBarWindow::Link() const { return link_ ? *link_ : EnginePlayerLink(); }

bool PlayerBarWindow::OpenBar(bool taskbarButton) {
    Close();
    Docking::RegisterLeader(this);
    EnableDropTarget();
    taskbarButton_ = taskbarButton;
    if (!DockingWindow::Create(taskbarButton)) return false;
    CreateElements();
    Layout();
    return true;
}

// OpenBar calls this before the first creation too, so DestroyElements and its overrides must cope
// with elements that have not been created yet.
void PlayerBarWindow::Close() {
    DestroyElements();
    Destroy();
}

void PlayerBarWindow::DestroyElements() {
    for (ImageButton* b : {&mode_, &exit_, &play_, &pause_, &previous_, &next_, &favourite_, &neverPlay_})
        b->Destroy();
    spinner_.Destroy();
    ticker_.Destroy();
    volume_.Destroy();
}

// Between Close and the next opening the volume column is destroyed, so a notification arriving
// then is ignored.
void PlayerBarWindow::RefreshVolume() {
    if (Hwnd() != platform::kNoWindow) volume_.Refresh();
}

void PlayerBarWindow::SetMarkCells() {
    Surface& mini = Skin::MiniPlayer();
    SetCell(favourite_, mini, 16, 48, 16);
    SetCell(neverPlay_, mini, 32, 48, 16);
}

void PlayerBarWindow::HideUntilTicked() {
    pause_.Hide();
    favourite_.Hide();
    neverPlay_.Hide();
}

void PlayerBarWindow::CreateSpinner(std::int32_t size) {
    spinner_.Create(size, this);
    spinner_.Hide();
}

// The visibility of pause stands for the state of both buttons: play is taken to show whenever
// pause is hidden. That is why HideUntilTicked hides pause but leaves play alone. The early return
// also keeps an unchanged state from asking for a cursor refresh on every call.
void PlayerBarWindow::ShowPlayOrPause(bool playing) {
    if (playing == pause_.IsVisible()) return;
    ShowIf(pause_, playing);
    ShowIf(play_, !playing);
    // The button that appeared under a resting pointer is hovered at the end of this tick.
    Gui::RequestCursorRefresh();
}

void PlayerBarWindow::ShowMarkButtons(bool online) {
    ShowIf(favourite_, online);
    ShowIf(neverPlay_, online);
}

// Only the elements wait for the opening animation to end; the base tick runs in either case.
void PlayerBarWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow && OpenAnimation() == 0) TickElements();
    DockingWindow::Tick(force);
}

void PlayerBarWindow::Paint() {
    UpdateTicker();
    DockingWindow::Paint();
}

// The sender is recognised by its address among the member buttons; any other child is ignored.
void PlayerBarWindow::OnImageButtonClick(GuiWidget* child) {
    PlayerLink& link = Link();
    if (child == &play_)
        link.Play();
    else if (child == &pause_)
        link.Pause();
    else if (child == &previous_)
        link.Previous();
    else if (child == &next_)
        link.Next();
    else if (child == &favourite_)
        link.ToggleFavourite();
    else if (child == &neverPlay_)
        link.ToggleBan();
    else if (child == &exit_)
        Gui::Shutdown();
    else if (child == &mode_)
        PostToMainWindow(NOTIFY_TOGGLE_PLAYER_MODE);
}

void PlayerBarWindow::SetCell(ImageButton& button, Surface& sheet, std::int32_t x, std::int32_t y,
                              std::int32_t size) {
    // The clip rectangle is how SetImage learns which part of the sheet to take. The sheet is
    // shared by several buttons and by other drawing, so the earlier clip must be put back, or
    // later users would be confined to this cell.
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

// Posting returns at once, so the click or press handler that called this finishes before the main
// window acts on the code.
void PlayerBarWindow::PostToMainWindow(std::uintptr_t code) {
    const platform::WindowHandle main = GetMainWindow();
    if (main != platform::kNoWindow) platform::PostMessage(main, WM_APP_NOTIFY, code, 0);
}

void PlayerBarWindow::PaintMarkSpots() {
    // One test serves for both buttons, because ShowMarkButtons and HideUntilTicked change their
    // visibility together.
    if (!favourite_.IsVisible()) return;
    PlayerLink& link = Link();
    if (link.IsFavourite()) PaintMarkSpot(favourite_, hoverFade_);
    if (link.IsBanned()) PaintMarkSpot(neverPlay_, hoverFade_);
}

void PlayerBarWindow::PaintMarkSpot(const ImageButton& button, std::uint8_t alpha) {
    if (alpha == 0) return;
    // The top byte is dropped so that the cache compares the colour alone; opacity comes from the
    // mask and the fade.
    const std::uint32_t color = Theme::ActionColor() & 0x00FFFFFFu;
    const Surface& soft = Skin::SoftSpot20();
    if (soft.IsEmpty()) return;
    // When both marks are set, the second call in a paint finds the same colour and fade and
    // reuses the spot made by the first.
    if (spot_.IsEmpty() || spotColor_ != color || spotAlpha_ != alpha) {
        // The spot's shape, coloured and faded once per colour and fade.
        if (!spot_.Create(soft.Width(), soft.Height(), true)) return;
        spot_.SetColor(0xFF000000u | color);
        spot_.FillRect(0, 0, soft.Width(), soft.Height());
        // Each pixel's opacity is the mask's alpha scaled by the fade: a mask alpha of 128 at a
        // fade of 128 gives 128 * 128 / 255 = 64.
        for (std::int32_t y = 0; y < soft.Height(); ++y)
            for (std::int32_t x = 0; x < soft.Width(); ++x)
                spot_.SetPixelAlpha(x, y,
                                    static_cast<std::uint8_t>((soft.GetPixel(x, y) >> 24) * alpha / 255));
        spotColor_ = color;
        spotAlpha_ = alpha;
    }
    // Moving by 2 pixels each way centres a 20 pixel spot on a 16 pixel button.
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

// The toggle is posted only when the base window has not used the double click itself; the result
// is true in both cases.
bool PlayerBarWindow::WindowDoubleClick() {
    if (DockingWindow::WindowDoubleClick()) return true;
    PostToMainWindow(NOTIFY_TOGGLE_PLAYER_MODE);
    return true;
}

void PlayerBarWindow::WindowRButtonDown() {
    // A disabled window does not offer the press to its elements, so the press goes straight to
    // the menu request. When an element takes it, the capture keeps mouse messages coming to this
    // window even if the pointer leaves it before the button is released.
    if (IsEnabled() && GuiContainer::RButtonDown()) {
        if (Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
        return;
    }
    PostToMainWindow(NOTIFY_SHOW_MAIN_MENU);
}

// The sign picks the loop: 3 notches raise the volume three times, -2 lower it twice, and 0 runs
// neither.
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

// The effect is set before the list call, and no member is used after it, because other window
// work can run while that call pumps messages. Keep it the last step.
void PlayerBarWindow::Drop(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                           std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
    if (data.paths.empty()) return;
    std::vector<std::u16string> paths;
    paths.reserve(data.paths.size());
    for (const std::string& path : data.paths) paths.push_back(FromNativePath(path));
    // The filling waits in a loop that keeps pumping and ticking the windows.
    AddDropToDefaultList(paths);
}
