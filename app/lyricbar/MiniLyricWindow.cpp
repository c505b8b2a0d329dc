#include "app/lyricbar/MiniLyricWindow.h"

#include <algorithm>
#include <cctype>
#include <memory>

#include "app/hub/HubActions.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/LyricBarMenu.h"
#include "app/lyricpanel/NowPlayingDrops.h"
#include "app/player/PlayerLink.h"
#include "core/services/AppMessages.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "gui/elements/StepToward.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/skin/Skin.h"
#include "gui/windows/Docking.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/lyrics/LyricLookup.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/Cursor.h"
#include "platform/window/NativeWindow.h"

namespace {

// Selects the 9 x 9 glyph of the small-button row and gives it to the button.
void SetGlyph(ImageButton& button, Surface& sheet, std::int32_t x, std::int32_t y) {
    const Rect saved = sheet.ClipRect();
    sheet.SetClipRect(x, y, MiniLyricWindow::kButtonSize, MiniLyricWindow::kButtonSize);
    button.SetImage(&sheet);
    sheet.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

}  // namespace

MiniLyricWindow::MiniLyricWindow() {
    x_ = kDefaultRect.x;
    y_ = kDefaultRect.y;
    w_ = kDefaultRect.w;
    h_ = kDefaultRect.h;
    SetResizeEdges(kEdgeLeft | kEdgeRight);
    SetMinSize(kMinWidth, kHeight);
    SetMaxSize(kMaxWidth, kHeight);
    // Kept above other windows whatever the topmost setting says: a lyric line hidden behind
    // another program's window would be no use.
    topmost_ = true;
}

MiniLyricWindow::~MiniLyricWindow() { Close(); }

PlayerLink& MiniLyricWindow::Link() const { return link_ ? *link_ : EnginePlayerLink(); }

bool MiniLyricWindow::Open() {
    CloseLyricPanel();
    Close();
    strip_.SetStripAlpha(0);
    topmost_ = true;
    EnableDropTarget();
    if (!DockingWindow::Create(false)) return false;
    Docking::Register(this);
    CreateElements();
    Layout();
    return true;
}

void MiniLyricWindow::Close() {
    DestroyElements();
    Destroy();
}

void MiniLyricWindow::Toggle() {
    if (IsOpen())
        Close();
    else
        Open();
}

void MiniLyricWindow::ResetPosition() {
    SetBounds(kDefaultRect.x, kDefaultRect.y, kDefaultRect.w, kDefaultRect.h);
    Close();
}

void MiniLyricWindow::CreateElements() {
    Surface& gui15 = Skin::Gui15();
    SetGlyph(panel_, gui15, 115, 25);
    SetGlyph(close_, gui15, 125, 25);
    for (ImageButton* b : {&panel_, &close_}) {
        b->SetBounds(0, kButtonTop, kButtonSize, kButtonSize);
        b->SetNormalAlpha(0);
        b->Create(this);
    }
    strip_.SetBounds(kStripLeft, kStripTop, std::max(0, w_ - 2 * kStripLeft), kStripHeight);
    strip_.Create(this, &gNowPlayingLyrics);
}

void MiniLyricWindow::DestroyElements() {
    panel_.Destroy();
    close_.Destroy();
    strip_.Destroy();
}

void MiniLyricWindow::Layout() {
    panel_.SetBounds(w_ - kPanelButtonRight, kButtonTop, kButtonSize, kButtonSize);
    close_.SetBounds(w_ - kCloseButtonRight, kButtonTop, kButtonSize, kButtonSize);
    strip_.SetBounds(kStripLeft, kStripTop, std::max(0, w_ - 2 * kStripLeft), kStripHeight);
    Invalidate();
}

void MiniLyricWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow) TickElements();
    DockingWindow::Tick(force);
}

void MiniLyricWindow::TickElements() {
    // 1. The buttons show only while the pointer is over the bar.
    const std::uint8_t fade = std::min<std::uint8_t>(hoverFade_, 192);
    panel_.SetNormalAlpha(fade);
    close_.SetNormalAlpha(fade);
    // 2.
    PlayerLink& link = Link();
    const std::int64_t position = std::max<std::int64_t>(link.PositionMs(), 0);
    const std::int32_t duration = link.DurationMs();
    if (gNowPlayingLyrics.UpdateHorizontalPosition(
            static_cast<std::int32_t>(std::min<std::int64_t>(position, INT32_MAX))))
        Invalidate();
    // 3. The row fades out before the end of the track, so the last line does not hang on.
    const bool inTail = duration > 0 && position > std::int64_t{duration} - kTrackTailMs;
    const std::uint8_t target = gNowPlayingLyrics.active && !inTail ? 255 : 0;
    std::uint8_t alpha = strip_.StripAlpha();
    if (StepByteToward(alpha, target, kStripAlphaStep)) {
        strip_.SetStripAlpha(alpha);
        Invalidate();
    }
}

void MiniLyricWindow::WindowRButtonDown() {
    if (IsEnabled() && GuiContainer::RButtonDown()) {
        if (Hwnd() != platform::kNoWindow) platform::SetMouseCapture(Hwnd());
        return;
    }
    // After the button-down has been handled: the menu runs a loop of its own.
    if (Hwnd() != platform::kNoWindow)
        platform::PostMessage(Hwnd(), WM_APP_NOTIFY, NOTIFY_SHOW_CONTEXT_MENU, 0);
}

bool MiniLyricWindow::WindowDoubleClick() {
    if (DockingWindow::WindowDoubleClick()) return true;
    OpenLyricPanel();
    return true;
}

void MiniLyricWindow::OnImageButtonClick(GuiWidget* child) {
    if (child == &panel_)
        OpenLyricPanel();
    else if (child == &close_)
        Close();
}

void MiniLyricWindow::ShowContextMenu() {
    // The bar stays usable during a modal dialog, but its menu opens windows and dialogs.
    if (IsModalBracketOpen()) return;
    const PopupMenu menu = BuildLyricBarMenu(CurrentLyricBarMenuState());
    if (menu.IsEmpty()) return;
    std::int32_t x = x_, y = y_ + h_;
    platform::GetCursorPosition(x, y);
    RunLyricBarMenuItem(TrackPopupMenu(menu, x, y, Hwnd(), platform::kNoWindow));
}

std::intptr_t MiniLyricWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) {
    if (msg == WM_APP_NOTIFY && wParam == NOTIFY_SHOW_CONTEXT_MENU) {
        ShowContextMenu();
        return 0;
    }
    // Closed from outside (the window manager, the session) the bar lets go of its elements too.
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DockingWindow::HandleMessage(msg, wParam, lParam);
}

void MiniLyricWindow::DragEnter(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                                std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
}

void MiniLyricWindow::DragOver(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) {
    effect = platform::DROPEFFECT_COPY;
}

void MiniLyricWindow::Drop(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                           std::uint32_t& effect) {
    // As on the lyric panel: a lyric shows at once, a picture becomes the entry's album picture.
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
    if (AttachDropToPlayingEntry(data.paths)) Invalidate();
}

MiniLyricWindow& GetMiniLyricWindow() {
    // Made on first use and kept to the very end of the process, like the player windows: the
    // run loop closes its native window before the program ends.
    static MiniLyricWindow* const window = new MiniLyricWindow();
    return *window;
}
