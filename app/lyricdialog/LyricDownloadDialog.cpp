/*
 * Searches for the playing local track's lyric and pictures and writes the chosen result back.
 * Open copies the playing entry into request_, builds the children and starts a search; after that
 * Tick polls the workers' state and drives the spinner, the buttons and the preview from it.
 * Focusing a result row starts its fetch in the list view, and Apply carries what was fetched into
 * request_, the playing list and the now-playing state. Buttons and Tick close the dialog by
 * posting WM_CLOSE, so the children are not destroyed inside their own callbacks.
 */
#include "app/lyricdialog/LyricDownloadDialog.h"

#include <algorithm>

#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "engine/player/NowPlaying.h"
#include "engine/player/PlayListStart.h"
#include "gui/controls/ControlCanvas.h"
#include "gui/surface/Canvas.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/MonitorRects.h"
#include "gui/toolkit/RectOps.h"
#include "gui/toolkit/Theme.h"
#include "library/collections/OpenLists.h"
#include "library/lists/LocalList.h"
#include "online/images/NowPlayingPictures.h"
#include "online/lyrics/LyricWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/Messages.h"
#include "platform/window/NativeWindow.h"

namespace {

constexpr std::int32_t kFieldX = 15, kFieldWidth = 210;
constexpr std::int32_t kListY = 91, kListHeight = 240;
constexpr std::int32_t kSpinnerSize = 20;
// Each y centres the spinner in its area: 91 + (240 - 20) / 2 = 201 in the list, 333 + (158 - 20)
// / 2 = 402 in the preview.
constexpr std::int32_t kSpinnerListY = 201, kSpinnerPreviewY = 402;
constexpr std::int32_t kPreviewY = 333, kPreviewHeight = 158;
constexpr std::int32_t kPictureY = 506, kAlbumPictureX = 11, kArtistPictureX = 101;

std::uint32_t WithAlpha(std::uint32_t rgb, std::uint32_t alpha) {
    // Replaces the top byte whatever it held: 0xFF102030 with alpha 0x30 becomes 0x30102030.
    return (rgb & 0x00FFFFFFu) | (alpha << 24);
}

// A results list the view shows without owning: gLyricResults lives for the process.
std::shared_ptr<LyricResultList> SharedResults() {
    // The deleter does nothing, because the default one would delete the global when the last
    // pointer goes.
    return std::shared_ptr<LyricResultList>(&gLyricResults, [](LyricResultList*) {});
}

}  // namespace

LocalTrack PlayingLocalRequest() {
    LocalTrack request;
    if (IsNowPlayingLocalFile()) {
        if (const std::shared_ptr<LocalList> list = GetPlayingLocalList()) {
            // The list's current item counts only if it is also the entry being played. When that
            // second test fails, request already holds the wrong item, hence the reset below.
            if (GetCurrentListItem(*list, request) && IsNowPlayingEntry(request)) return request;
        }
    }
    // A track that plays from no list (or whose list moved on): what the record knows of it.
    request = LocalTrack();
    const NowPlaying playing = NowPlayingSnapshot();
    request.tags.title = playing.track.track.name;
    request.tags.album = playing.track.album.name;
    request.tags.artist = playing.artistText;
    request.beginMs = playing.begin;
    request.endMs = playing.end;
    request.package = playing.package;
    request.fileName = playing.fileName;
    return request;
}

LyricDownloadDialog::LyricDownloadDialog() {
    SetResizeEdges(kEdgeNone);
    // The row's fetch may still be running at the double click, so only a flag is set; Tick
    // applies the result once the workers are idle.
    results_.onDoubleClick = [this] { applyWhenFetched_ = true; };
}

LyricDownloadDialog::~LyricDownloadDialog() { DestroyChildren(); }

bool LyricDownloadDialog::Open(platform::WindowHandle owner) {
    Close();
    // A copy taken now: a track change while the dialog is open does not alter it, so Apply has to
    // compare it with the playing entry again.
    request_ = PlayingLocalRequest();
    applyWhenFetched_ = false;
    // Only the first open centres the dialog; later ones keep its last position. On a monitor
    // rectangle of 0, 0, 1920, 1080 it lands at 785, 220.
    if (!placed_) {
        Rect monitor;
        GetMonitorRectAtCursor(monitor);
        Rect r{0, 0, kWidth, kHeight};
        RectCenterIn(r, monitor);
        SetBounds(r.x, r.y, r.w, r.h);
        placed_ = true;
    }
    if (!Create(owner)) {
        Destroy();
        return false;
    }
    platform::SetNativeWindowTitle(Hwnd(), "下载歌词");
    SetTopmost(true);
    const struct {
        RoundedEditBox& box;
        std::int32_t y;
    } fields[] = {{title_, 10}, {artist_, 35}, {album_, 60}};
    for (const auto& f : fields) {
        f.box.SetBounds(kFieldX, f.y, kFieldWidth, RoundedEditBox::kHeight);
        if (!f.box.Create(kMaxField, this)) {
            // The boxes made so far go before the window that holds them, the same order as in
            // Close, so a failed Open leaves nothing half built.
            DestroyChildren();
            Destroy();
            return false;
        }
    }
    search_.SetCaption(u"开始搜索");
    search_.SetBounds(237, 44, 103, 20);
    search_.Create(this);
    // With h_ at 640 the row runs from 610 to 630, inside the 40-pixel bottom panel that
    // PaintBackground fills.
    const std::int32_t buttonY = h_ - 20 - 10;
    const struct {
        PushButton& button;
        const char16_t* caption;
        std::int32_t x, w;
    } buttons[] = {
        {notFound_, u"信息没找到", 10, 120}, {download_, u"下载", 180, 80}, {close_, u"关闭", 260, 80}};
    for (const auto& b : buttons) {
        b.button.SetCaption(b.caption);
        b.button.SetBounds(b.x, buttonY, b.w, 20);
        b.button.Create(this);
    }
    notFound_.Disable();
    // Stays off until Tick finds the workers idle and a result row focused.
    download_.Disable();
    const struct {
        CheckBox& box;
        const char16_t* caption;
        std::int32_t y;
    } options[] = {{optLyric_, u"下载歌词", 506},
                   {optAlbum_, u"下载专辑图片", 526},
                   {optArtist_, u"下载艺人图片", 546},
                   {optModifyTag_, u"下载后自动修改信息", 566}};
    for (const auto& o : options) {
        // The caption sets the width, so that the longest one is not cut at the right edge.
        o.box.SetBounds(200, o.y, 120, 20);
        o.box.SetCaption(o.caption);
        o.box.Create(this);
    }
    optModifyTag_.Disable();
    ReloadOptions();
    spinner_.Create(kSpinnerSize, this);
    spinner_.SetBounds((w_ - kSpinnerSize) / 2, kSpinnerListY, kSpinnerSize, kSpinnerSize);
    results_.Create(this, LyricResultView::kRowHeight, false);
    results_.SetBounds(0, kListY, w_, kListHeight);
    results_.BindList(SharedResults());
    // Tick shows the list as soon as it has rows.
    results_.Hide();
    // The boxes have not been filled yet, so the texts must go from the request to them and not
    // the other way.
    Search(false);
    TakeFocus();
    Invalidate();
    return true;
}

// Does nothing while closed. Open calls it once the boxes exist, which picks up settings changed
// in the meantime.
void LyricDownloadDialog::ReloadOptions() {
    if (!IsOpen()) return;
    optLyric_.SetChecked(gSettings.downloadLyric);
    optAlbum_.SetChecked(gSettings.downloadAlbumPic);
    optArtist_.SetChecked(gSettings.downloadArtistPic);
    optModifyTag_.SetChecked(gSettings.downloadModifyTag);
    Invalidate();
}

// Also runs from the destructor and from an Open that failed halfway, so each call here has to
// accept a child that was never created.
void LyricDownloadDialog::DestroyChildren() {
    for (RoundedEditBox* box : {&title_, &artist_, &album_}) box->Destroy();
    for (PushButton* button : {&search_, &notFound_, &download_, &close_}) button->Destroy();
    for (CheckBox* box : {&optLyric_, &optAlbum_, &optArtist_, &optModifyTag_}) box->Destroy();
    spinner_.Destroy();
    results_.Detach();
}

// Harmless to repeat: after a posted WM_CLOSE has closed the dialog, the call that follows the
// modal loop finds no window and returns.
void LyricDownloadDialog::Close() {
    if (!IsOpen()) return;
    DestroyChildren();
    Destroy();
    Gui::RequestCursorRefresh();
}

void LyricDownloadDialog::Search(bool fromBoxes) {
    if (fromBoxes) {
        // Only the three search texts change; the rest of request_ keeps naming the file that was
        // playing at Open.
        request_.tags.title = title_.Text();
        request_.tags.artist = artist_.Text();
        request_.tags.album = album_.Text();
    }
    title_.SetText(request_.tags.title);
    artist_.SetText(request_.tags.artist);
    album_.SetText(request_.tags.album);
    StartLyricSearch(&request_);
    Invalidate();
}

void LyricDownloadDialog::Apply() {
    // Must come first: it fills the lyric and picture fields of request_ that all the steps below
    // read.
    ApplyChosenLyricResult(request_);
    if (const std::shared_ptr<LocalList> list = GetPlayingLocalList()) {
        list->SetLyricPath(request_, request_.lyric);
        list->SetAlbumPicture(request_, request_.albumPicture);
        list->SetArtistPicture(request_, request_.artistPicture);
    }
    // Another track may have started since Open. The list entry is still updated then, but the
    // lyrics and pictures on show belong to the new track and are left alone.
    if (IsNowPlayingEntry(request_)) {
        gNowPlayingLyrics.LoadFile(request_.lyric, nullptr);
        NowPlayingPictures& pictures = GetNowPlayingPictures();
        pictures.Clear();
        {
            // Both pictures go in under one hold of the lock, so a reader that takes it cannot
            // find the first without the second. The block releases it before the message is
            // posted.
            ByteLockGuard held(pictures.Lock());
            pictures.AddFromFile(held, request_.albumPicture);
            pictures.AddFromFile(held, request_.artistPicture);
        }
        platform::PostMessage(GetMainWindow(), WM_APP_NOTIFY, NOTIFY_NOW_PLAYING_CHANGED, 1);
    }
}

// Acts only on a real difference, and only ever sets `changed` to true, so Tick can pass the same
// flag through several buttons and redraw once.
void LyricDownloadDialog::SetEnabled(PushButton& button, bool enabled, bool& changed) {
    if (button.IsEnabled() == enabled) return;
    if (enabled)
        button.Enable();
    else
        button.Disable();
    changed = true;
}

void LyricDownloadDialog::Tick(bool force) {
    if (!IsOpen()) return;
    bool changed = false;
    const bool hasResults = gLyricResults.Size() > 0;
    // Sits over the empty list area until there are results, then moves down to the preview; x
    // stays as Open set it.
    spinner_.SetBounds(spinner_.GetX(), hasResults ? kSpinnerPreviewY : kSpinnerListY, kSpinnerSize,
                       kSpinnerSize);
    if (hasResults != results_.IsVisible()) {
        if (hasResults)
            results_.Show();
        else
            results_.Hide();
        Invalidate();
    }
    // Has to stay true during a fetch as well as a search, since the other branch takes idle
    // workers to mean that the focused row's result has arrived.
    if (IsLyricSearchRunning()) {
        SetEnabled(search_, false, changed);
        SetEnabled(download_, false, changed);
        if (spinner_.IsHidden()) {
            spinner_.Show();
            Invalidate();
        }
    } else {
        SetEnabled(search_, true, changed);
        // Row 0 is a valid choice; a negative index means that no row is focused.
        const bool chosen = gLyricResults.GetFocusIndex() >= 0;
        SetEnabled(download_, chosen, changed);
        if (chosen && applyWhenFetched_) {
            // Cleared before Apply, so one double click applies once even if another tick comes
            // before the posted close.
            applyWhenFetched_ = false;
            Apply();
            platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
            // The return skips the common refresh below, so a button change made in this tick is
            // reported here.
            if (changed) Gui::RequestCursorRefresh();
            return;
        }
        if (spinner_.IsVisible()) {
            spinner_.Hide();
            Invalidate();
        }
        PlayerLink& link = link_ ? *link_ : EnginePlayerLink();
        // Keeps the cast below from wrapping: a negative position becomes 0, and anything past
        // INT32_MAX milliseconds, just under 25 days, stays at that limit.
        const std::int64_t position = std::clamp<std::int64_t>(link.PositionMs(), 0, INT32_MAX);
        if (gLyricPreview.UpdatePosition(static_cast<std::int32_t>(position))) Invalidate();
    }
    if (changed) {
        Invalidate();
        Gui::RequestCursorRefresh();
    }
    DialogWindow::Tick(force);
}

std::intptr_t LyricDownloadDialog::HandleMessage(std::uint32_t msg, std::uintptr_t wParam,
                                                 std::intptr_t lParam) {
    // The dialog's own posted closes arrive here as well as those from outside. The base does not
    // see the message, because Close has already destroyed the window.
    if (msg == platform::WM_CLOSE) {
        Close();
        return 0;
    }
    return DialogWindow::HandleMessage(msg, wParam, lParam);
}

void LyricDownloadDialog::OnButtonClick(GuiWidget* child) {
    if (child == &search_) {
        Search(true);
    } else if (child == &download_) {
        // No waiting flag is needed as with the double click, because Tick enables this button
        // only with a row focused and the workers idle.
        Apply();
        platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
    } else if (child == &close_) {
        platform::PostMessage(Hwnd(), platform::WM_CLOSE, 0, 0);
    }
}

// The setting changes at once and stays changed even if the dialog is closed without applying
// anything.
void LyricDownloadDialog::OnCheckBoxToggled(GuiWidget* child) {
    if (child == &optLyric_)
        gSettings.downloadLyric = optLyric_.IsChecked();
    else if (child == &optAlbum_)
        gSettings.downloadAlbumPic = optAlbum_.IsChecked();
    else if (child == &optArtist_)
        gSettings.downloadArtistPic = optArtist_.IsChecked();
    Invalidate();
}

void LyricDownloadDialog::PaintBackground(bool) {
    Canvas& canvas = BackBuffer(false);
    canvas.SetColor(Theme::BodyColor(false));
    canvas.FillRect(0, 0, w_, h_);
    canvas.SetColor(Theme::PanelColor(false));
    // The panels cover rows 0-89 behind the boxes, 332-491 behind the preview and the last 40
    // behind the buttons. The lines drawn at 89, 332, 491 and h_ - 40 lie on their edge rows.
    canvas.FillRect(0, 0, w_, 90);
    canvas.FillRect(0, 332, w_, 160);
    canvas.FillRect(0, h_ - 40, w_, 40);
    canvas.SetColor(WithAlpha(Theme::ContrastColor(), 0x30));
    for (const std::int32_t y : {89, 332, 491, h_ - 40}) canvas.DrawHLine(1, w_ - 2, y);
    Surface& icons = Skin::Icon20();
    const std::int32_t cells[] = {0, 20, 40};
    const std::int32_t rows[] = {10, 35, 60};
    for (int i = 0; i < 3; ++i) {
        // Cells 0, 20 and 40 mark title, artist and album; the rows repeat the y values Open gives
        // those boxes.
        CellScope scope(icons, Rect{cells[i], 0, 20, 20});
        if (scope.active()) canvas.DrawSurface(icons, 208, rows[i], false);
    }
}

void LyricDownloadDialog::PaintChildren() {
    DialogWindow::PaintChildren();
    Canvas& canvas = BackBuffer(false);
    canvas.SetColor(0x20000000u);
    // One pixel larger on each side than the 80 x 80 picture: 10, 505 against 11, 506.
    canvas.FillRect(10, 505, 82, 82);
    canvas.FillRect(100, 505, 82, 82);
    // While the workers run, neither the preview nor the pictures are read, and only the empty
    // frames show.
    if (!IsLyricSearchRunning()) {
        {
            ByteLockGuard guard(gLyricPreview.lock);
            // The colours follow the theme at every paint. Their alpha byte is cleared, and
            // DrawVertical gets its opacity separately as 255.
            gLyricPreview.normalColor = Theme::TextColor(false, false) & 0x00FFFFFFu;
            gLyricPreview.highlightColor = Theme::ActionColor() & 0x00FFFFFFu;
        }
        {
            ClipScope clip(canvas, Rect{20, kPreviewY, w_ - 40, kPreviewHeight});
            if (clip.active())
                gLyricPreview.DrawVertical(canvas, 20, kPreviewY, w_ - 40, kPreviewHeight, 255);
        }
        // Held across both draws, so that a worker taking the lyric lock cannot change a picture
        // halfway through.
        ByteLockGuard guard(GetLyricLock());
        canvas.DrawSurface(LyricPreviewAlbumPicture(), kAlbumPictureX, kPictureY, false);
        canvas.DrawSurface(LyricPreviewArtistPicture(), kArtistPictureX, kPictureY, false);
    }
    canvas.SetColor(0x20FFFFFFu);
    canvas.DrawRect(kAlbumPictureX, kPictureY, 80, 80);
    canvas.DrawRect(kArtistPictureX, kPictureY, 80, 80);
}

LyricDownloadDialog& GetLyricDownloadDialog() {
    // Lives from the first call to the end of the process, which is how placed_ and the position
    // outlast each close.
    static LyricDownloadDialog dialog;
    return dialog;
}
