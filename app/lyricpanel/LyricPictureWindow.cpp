/*
 * Hosts the panel's native window and draws what PanelAnimation computes. A tick gathers position,
 * duration, picture count and lyric state, hands them to animation_.Step and invalidates the
 * window if something moved; painting then reads the resulting alphas and square without changing
 * them. The pictures and gNowPlayingLyrics are shared objects with a lock each, and the code here
 * takes those locks one at a time. A right click is posted back to the window as a message, which
 * opens the menu.
 */
#include "app/lyricpanel/LyricPictureWindow.h"

#include <algorithm>
#include <string>
#include <vector>

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPanelMenu.h"
#include "app/lyricpanel/NowPlayingDrops.h"
#include "app/player/MainPlayerWindow.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "gui/menus/TrackPopupMenu.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/Cursor.h"
#include "platform/window/WindowMessages.h"

namespace {

// Replaces the top byte of the colour by the alpha, limited to 0..255: 0xFF123456 with 128 gives
// 0x80123456.
std::uint32_t WithAlpha(std::uint32_t rgb, std::int32_t alpha) {
    return (rgb & 0x00FFFFFFu) | (static_cast<std::uint32_t>(std::clamp(alpha, 0, 255)) << 24);
}

}  // namespace

LyricPictureWindow::LyricPictureWindow() {
    const Rect r = kDefaultRect;
    x_ = r.x;
    y_ = r.y;
    w_ = r.w;
    h_ = r.h;
    SetMinSize(kMinWidth, kMinHeight);
    SetMaxSize(kMaxSize, kMaxSize);
    SetResizeEdges(0xFF);
    SetCaptionButtons(kCaptionClose | kCaptionExtra);
    ResetAnimation();
}

LyricPictureWindow::~LyricPictureWindow() { Close(); }

void LyricPictureWindow::SetPlayerLinkForTesting(PlayerLink* link) { link_ = link; }

PlayerLink& LyricPictureWindow::Link() const { return link_ ? *link_ : EnginePlayerLink(); }

bool LyricPictureWindow::Open() {
    // The panel and the mini lyric bar take turns.
    GetMiniLyricWindow().Close();
    // An open panel is torn down first, so Open on it rebuilds the window instead of making a
    // second one.
    Close();
    animation_.Open();
    platform::WindowHandle owner = GetMainPlayerWindow().Hwnd();
    if (owner == platform::kNoWindow) owner = AppMessageWindow::Handle();
    // Lyric files and pictures may be dropped on the panel.
    EnableDropTarget();
    if (!Create(owner)) {
        Close();
        return false;
    }
    overlay_.SetLink(&Link());
    overlay_.SetBounds(0, h_ - kOverlayRise, w_, TrackInfoOverlay::kHeight);
    AddChild(&overlay_);
    Gui::AddTickListener(&overlay_);
    Layout();
    return true;
}

void LyricPictureWindow::Close() {
    overlay_.Detach();
    Destroy();
}

void LyricPictureWindow::ResetPosition() {
    const Rect r = kDefaultRect;
    // The reset's height is below the minimum, which SetBounds raises it to.
    SetBounds(r.x, r.y, r.w, 200);
    Open();
}

void LyricPictureWindow::OnExtraButton() {
    // The bar closes this panel as it opens.
    GetMiniLyricWindow().Open();
}

void LyricPictureWindow::ResetAnimation() { animation_.Restart(); }

void LyricPictureWindow::Layout() {
    Invalidate();
    // Measured from the bottom edge, so it has to follow a resize: at the default height of 204
    // the overlay starts at 134.
    overlay_.SetBounds(0, h_ - kOverlayRise, w_, TrackInfoOverlay::kHeight);
    if (animation_.Relayout(w_, h_)) Invalidate();
}

void LyricPictureWindow::OnBoundsChanged() {
    FramedWindow::OnBoundsChanged();
    Layout();
}

void LyricPictureWindow::Tick(bool force) {
    // With no native window the animation stands still, as its counters advance only through the
    // Step call here; the base class tick below still runs.
    if (Hwnd() != platform::kNoWindow) {
        PlayerLink& link = Link();
        NowPlayingPictures& pictures = GetNowPlayingPictures();
        PanelTickInput in;
        in.positionMs = link.PositionMs();
        in.durationMs = link.DurationMs();
        {
            ByteLockGuard guard(pictures.Lock());
            in.pictureCount = pictures.Count();
        }
        in.displayPicture = gSettings.displayPic;
        in.displayLyric = gSettings.displayLyric;
        in.width = w_;
        in.height = h_;
        bool repaint = false;
        if (in.displayLyric) {
            // The lyric view moves to the position before the fades look at it.
            repaint = gNowPlayingLyrics.UpdatePosition(
                static_cast<std::int32_t>(std::clamp<std::int64_t>(in.positionMs, 0, INT32_MAX)));
            ByteLockGuard guard(gNowPlayingLyrics.lock);
            in.lyricActive = gNowPlayingLyrics.active;
        }
        const PanelTickResult result = animation_.Step(in);
        if (result.advancePicture) pictures.Advance();
        if (repaint || result.repaint) Invalidate();
    }
    FramedWindow::Tick(force);
}

void LyricPictureWindow::PaintBackground(bool partial) {
    FramedWindow::PaintBackground(partial);
    PaintPicture();
    PaintLogo();
    PaintLyrics();
}

// Fits the picture into the square, narrows it for the flip and paints a mirrored reflection
// below. The picture itself fades by being covered with the body colour, not by being blended.
void LyricPictureWindow::PaintPicture() {
    const std::int32_t g = animation_.square.size;
    if (g <= 0 || animation_.pictureAlpha == 0) return;
    NowPlayingPictures& pictures = GetNowPlayingPictures();
    Canvas& b = BackBuffer(false);
    const std::int32_t x = animation_.square.x;
    const std::int32_t y = animation_.square.y;
    std::int32_t d = 0, e = 0, dw = 0, px = 0, py = 0;
    {
        // Held until the scaled copy is made, since the current picture belongs to the shared
        // slideshow; the drawing after this block uses scaled_ alone.
        ByteLockGuard guard(pictures.Lock());
        const Surface* current = pictures.Current();
        // Cutting one pixel from each side must leave at least one: 3 - 2 = 1.
        if (!current || current->Width() < 3 || current->Height() < 3) return;
        const std::int32_t pw = current->Width();
        const std::int32_t ph = current->Height();
        // The longer side takes the full square and the other follows in proportion: a 400 x 300
        // picture in a square of 120 becomes 120 x 90.
        if (ph < pw) {
            d = g;
            e = ph * g / pw;
        } else {
            d = pw * g / ph;
            e = g;
        }
        const std::int32_t k = animation_.FlipDepth();
        // The flip is a horizontal squeeze about the centre. With d = 120, depth 128 cuts a = 30
        // from each side and leaves dw = 60; depth 255 cuts 59 and leaves 2.
        const std::int32_t a = k * (d / 2) / 256;
        dw = d - 2 * a;
        px = x + (g - d) / 2 + a;
        py = y + (g - e) / 2;
        if (dw <= 0 || e <= 0 || !scaled_.Create(dw, e, false)) return;
        // The outermost pixel of a picture is often a frame of its own; it is cut off.
        Surface source(*current);
        source.SetClipRect(1, 1, pw - 2, ph - 2);
        scaled_.DrawSurfaceScaled(source, 0, 0, dw, e);
    }
    b.DrawSurface(scaled_, px, py, true);
    b.SetColor(0x18FFFFFFu);
    b.DrawRect(px, py, dw, e);
    const std::int32_t k = animation_.FlipDepth();
    // The stronger of flip and fade decides: depth 100 with pictureAlpha 200 gives max(100, 55) =
    // 100.
    const std::int32_t cover = std::max(k, animation_.pictureAlpha < 255 ? 255 - animation_.pictureAlpha : 0);
    if (cover > 0) {
        b.SetColor(WithAlpha(Theme::BodyColor(false), cover));
        b.FillRect(px, py, dw, e);
    }
    // The reflection fades with the picture, row by row away from it.
    const std::int32_t rows = std::min(g / 3, e);
    const std::int32_t shown = 255 - cover;
    for (std::int32_t i = 0; i < rows; ++i) {
        // For a square of 120 and a picture height of 90, rows is 40, so the alpha falls by 2 a
        // row from 78 to 0 while the picture is uncovered; a cover scales these values down.
        const std::int32_t alpha = std::min(2 * (rows - 1) - 2 * i, 255) * shown / 255;
        if (alpha <= 0) break;
        // The clip picks a single source row counted from the bottom, drawn the same distance
        // below the picture's lower edge, which mirrors it.
        scaled_.SetClipRect(0, e - 1 - i, dw, 1);
        b.DrawSurfaceAlpha(scaled_, px, py + e + i, static_cast<std::uint8_t>(alpha));
    }
    scaled_.SetClipRect(0, 0, dw, e);
}

void LyricPictureWindow::PaintLogo() {
    if (animation_.logoAlpha == 0) return;
    Surface& logo = Skin::Logo();
    if (logo.IsEmpty()) return;
    Canvas& b = BackBuffer(false);
    const std::int32_t lw = logo.Width();
    const std::int32_t lh = logo.Height();
    const std::int32_t half = lh / 2;
    const std::int32_t x = (w_ - lw) / 2;
    const std::int32_t base = (h_ - 38) / 2;
    // The skin's logo is handed out by reference, so the clip changed here is put back at the end.
    const Rect saved = logo.ClipRect();
    b.SetColor(WithAlpha(Theme::ActionColor(), animation_.logoAlpha));
    logo.SetClipRect(0, 0, lw, half);
    // The two halves of the logo surface are drawn over each other. The upper one is shifted down
    // by 13, so it ends 13 pixels below the line where the lower one begins; for h_ = 204 that
    // line is y = 83.
    b.DrawSurfaceTinted(logo, x, base - half + 13, 0);
    b.SetColor(WithAlpha(Theme::TextColor(true, false), animation_.logoAlpha / 2));
    logo.SetClipRect(0, half, lw, lh - half);
    b.DrawSurfaceTinted(logo, x, base, 0);
    logo.SetClipRect(saved.x, saved.y, saved.w, saved.h);
}

void LyricPictureWindow::PaintLyrics() {
    if (animation_.lyricAlpha == 0) return;
    Canvas& b = BackBuffer(false);
    const std::int32_t lx = animation_.lyricLeft;
    {
        ByteLockGuard guard(gNowPlayingLyrics.lock);
        // Only the colour bits are stored, as the fade's alpha goes to DrawVertical separately;
        // the lock is released before that call.
        gNowPlayingLyrics.normalColor = Theme::TextColor(false, false) & 0x00FFFFFFu;
        gNowPlayingLyrics.highlightColor = Theme::ActionColor() & 0x00FFFFFFu;
    }
    gNowPlayingLyrics.DrawVertical(b, lx, 1, w_ - lx - 2, h_ - 3, animation_.lyricAlpha);
}

void LyricPictureWindow::WindowRButtonDown() {
    // Posted rather than opened here, so the menu call, which waits for a choice, starts after the
    // mouse handler has returned.
    if (Hwnd() != platform::kNoWindow)
        platform::PostMessage(Hwnd(), WM_APP_NOTIFY, NOTIFY_SHOW_CONTEXT_MENU, 0);
}

void LyricPictureWindow::ShowContextMenu() {
    // Dimmed under a modal dialog: its menu would act past the dialog.
    if (IsModalBracketOpen()) return;
    const LyricPanelMenuState state = ReadLyricPanelMenuState();
    PopupMenu menu = BuildLyricPanelMenu(state);
    std::int32_t x = 0, y = 0;
    platform::GetCursorPosition(x, y);
    const std::int32_t id = TrackPopupMenu(menu, x, y, Hwnd(), platform::kNoWindow);
    // The menu's ids start at 1, so 0 or less means nothing was chosen.
    if (id > 0) RunLyricPanelMenuChoice(id, state);
}

std::intptr_t LyricPictureWindow::HandleMessage(std::uint32_t msg, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    if (msg == WM_APP_NOTIFY && wParam == NOTIFY_SHOW_CONTEXT_MENU) {
        ShowContextMenu();
        return 0;
    }
    return FramedWindow::HandleMessage(msg, wParam, lParam);
}

void LyricPictureWindow::DragEnter(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                                   std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
}

void LyricPictureWindow::DragOver(std::int32_t, std::int32_t, std::uint32_t, std::uint32_t& effect) {
    effect = platform::DROPEFFECT_COPY;
}

void LyricPictureWindow::Drop(const DragData& data, std::int32_t, std::int32_t, std::uint32_t,
                              std::uint32_t& effect) {
    effect = data.paths.empty() ? platform::DROPEFFECT_NONE : platform::DROPEFFECT_COPY;
    // The repaint is asked for only if a file was attached.
    if (AttachDropToPlayingEntry(data.paths)) Invalidate();
}

LyricPictureWindow& GetLyricPictureWindow() {
    // Kept to the end of the process like the main player: its destructor would reach into the
    // toolkit's registries, which may be gone among the exit-time destructors.
    static LyricPictureWindow* const window = new LyricPictureWindow();
    return *window;
}

void OpenLyricPanel() { GetLyricPictureWindow().Open(); }

void CloseLyricPanel() { GetLyricPictureWindow().Close(); }

void ToggleLyricPictureWindow() {
    LyricPictureWindow& panel = GetLyricPictureWindow();
    if (panel.IsOpen())
        panel.Close();
    else
        panel.Open();
}
