#include "app/miniplayer/MiniPlayerWindow.h"

#include <algorithm>
#include <vector>

#include "app/layout/TitleTicker.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Docking.h"
#include "library/filling/FillingWorkers.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/window/NativeWindow.h"

namespace {

void Place(GuiWidget& widget, const Rect& r) { widget.SetBounds(r.x, r.y, r.w, r.h); }

}  // namespace

MiniPlayerWindow::MiniPlayerWindow() {
    const Rect r = MiniPlayerLayout::kDefaultRect;
    x_ = r.x;
    y_ = r.y;
    w_ = r.w;
    h_ = r.h;
    SetResizeEdges(kEdgeLeft | kEdgeRight);
    SetMinSize(MiniPlayerLayout::kMinWidth, MiniPlayerLayout::kHeight);
    SetMaxSize(MiniPlayerLayout::kMaxWidth, MiniPlayerLayout::kHeight);
}

MiniPlayerWindow::~MiniPlayerWindow() { Close(); }

bool MiniPlayerWindow::Open() {
    Close();
    Docking::RegisterLeader(this);
    EnableDropTarget();
    // Never a taskbar entry of its own: the main player is the program's taskbar window.
    if (!DockingWindow::Create(false)) return false;
    CreateElements();
    Layout();
    return true;
}

void MiniPlayerWindow::Close() {
    DestroyElements();
    Destroy();
}

void MiniPlayerWindow::ResetPosition() {
    const Rect r = MiniPlayerLayout::kDefaultRect;
    SetBounds(r.x, r.y, r.w, r.h);
    Close();
}

void MiniPlayerWindow::CreateElements() {
    Surface& gui15 = Skin::Gui15();
    Surface& mini = Skin::MiniPlayer();
    SetCell(mode_, gui15, 115, 25, 9);
    SetCell(exit_, gui15, 125, 25, 9);
    SetCell(previous_, mini, 0, 0, 16);
    SetCell(play_, mini, 16, 0, 16);
    SetCell(pause_, mini, 32, 0, 16);
    SetCell(next_, mini, 48, 0, 16);
    SetCell(favourite_, mini, 16, 48, 16);
    SetCell(neverPlay_, mini, 32, 48, 16);

    const MiniPlayerLayout l = ComputeMiniPlayerLayout(w_);
    // Painted in this order: the time and the ticker under the buttons, the volume column on top.
    Place(time_, l.time);
    time_.Create(this, false);
    Place(ticker_, l.ticker);
    ticker_.Create(this, TickerStrip::Variant::kMini);
    for (ImageButton* b : {&previous_, &play_, &pause_, &next_, &favourite_, &neverPlay_, &mode_, &exit_})
        b->Create(this);
    pause_.Hide();
    favourite_.Hide();
    neverPlay_.Hide();
    spinner_.Create(10, this);
    spinner_.Hide();
    Place(volume_, l.volume);
    volume_.Create(this, VolumeColumn::Variant::kMini);

    shownPosition_ = shownSecond_ = -1;
    UpdateTicker();
}

void MiniPlayerWindow::DestroyElements() {
    for (ImageButton* b : {&mode_, &exit_, &play_, &pause_, &previous_, &next_, &favourite_, &neverPlay_})
        b->Destroy();
    spinner_.Destroy();
    time_.Destroy();
    ticker_.Destroy();
    volume_.Destroy();
}

void MiniPlayerWindow::Layout() {
    const MiniPlayerLayout l = ComputeMiniPlayerLayout(w_);
    Place(mode_, l.mode);
    Place(exit_, l.exit);
    Place(play_, l.play);
    Place(pause_, l.play);
    Place(previous_, l.previous);
    Place(next_, l.next);
    Place(favourite_, l.favourite);
    Place(neverPlay_, l.neverPlay);
    spinner_.Move(l.spinner.x, l.spinner.y);
    Place(time_, l.time);
    Place(ticker_, l.ticker);
    Place(volume_, l.volume);
    Invalidate();
}

void MiniPlayerWindow::RefreshVolume() {
    if (Hwnd() != platform::kNoWindow) volume_.Refresh();
}

void MiniPlayerWindow::UpdateTicker() {
    TickerTexts texts;
    texts.current = TickerCurrentText(true).value_or(u"");
    texts.next = TickerNextText(true).value_or(u"");
    texts.fadeStep = TickerFadeStep();
    ticker_.SetTexts(texts);
}

void MiniPlayerWindow::Paint() {
    UpdateTicker();
    PlayerBarWindow::Paint();
}

void MiniPlayerWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow && OpenAnimation() == 0) TickElements();
    DockingWindow::Tick(force);
}

void MiniPlayerWindow::TickElements() {
    PlayerLink& link = Link();
    const bool hovered = mouseInside_;
    const std::uint8_t fade = std::min<std::uint8_t>(hoverFade_, 192);
    // 1. The play controls stay readable while the pointer is anywhere over the docked group.
    for (ImageButton* b : {&mode_, &exit_}) b->SetNormalAlpha(hovered ? 192 : 0);
    const std::uint8_t controls = Docking::IsMouseOverGroup(*this) ? 192 : fade;
    for (ImageButton* b : {&play_, &pause_, &previous_, &next_, &favourite_, &neverPlay_})
        b->SetNormalAlpha(controls);

    // 2. The time gives way to the volume column and the spinner.
    volume_.SetTargetAlpha(hovered ? fade : 0);
    const bool timeHidden = hovered || spinner_.IsVisible() || volume_.NumberAlpha() > 0;
    time_.SetTargetAlpha(timeHidden ? 0 : static_cast<std::uint8_t>(hoverFade_ / 4 + 128));
    ticker_.SetHoverFade(hoverFade_);

    // 3.
    const bool playing = link.IsPlayingOrStarting();
    if (playing != pause_.IsVisible()) {
        ShowIf(pause_, playing);
        ShowIf(play_, !playing);
        // The button that appeared under a resting pointer is hovered at the end of this tick.
        Gui::RequestCursorRefresh();
    }

    // 4.
    const bool stopped = link.IsStoppedOrStopping();
    const std::int64_t position = stopped ? 0 : std::max<std::int64_t>(link.PositionMs(), 0);
    if (position != shownPosition_) {
        shownPosition_ = position;
        time_.SetTime(position);
        if (position / 1000 != shownSecond_) {
            shownSecond_ = position / 1000;
            Invalidate();
        }
    }

    // 5. The bar keeps the now-playing lyrics' current line up to date for whoever shows it.
    const auto lyricPosition = static_cast<std::int32_t>(std::min<std::int64_t>(position, INT32_MAX));
    if (gNowPlayingLyrics.UpdatePosition(lyricPosition) && lyricRepaint_) lyricRepaint_();

    // 6.
    ShowIf(time_, !stopped);
    const bool online = link.IsOnlineSource();
    ShowIf(favourite_, online);
    ShowIf(neverPlay_, online);
    ShowIf(spinner_, link.IsBusyTooLong());
}

void MiniPlayerWindow::PaintContent() {
    Canvas& b = BackBuffer(false);
    const int percent = Link().BufferingPercent();
    if (spinner_.IsVisible() && percent > 0) {
        const Rect bar = ComputeMiniPlayerLayout(w_).spinner;
        const std::int32_t x = bar.x - 2;
        const std::int32_t y = bar.y + bar.h + 1;
        const std::int32_t filled = std::min(percent, 100) * 14 / 100;
        b.SetColor((Theme::TextColor(false, false) & 0x00FFFFFFu) | 0xE0000000u);
        b.FillRect(x, y, filled, 2);
        b.SetColor(0x20000000u);
        b.FillRect(x + filled, y, 14 - filled, 2);
    }
    PaintMarkSpots(favourite_, neverPlay_);
}

void MiniPlayerWindow::PaintContentAlpha() {
    if (!spinner_.IsVisible() || Link().BufferingPercent() <= 0) return;
    const Rect bar = ComputeMiniPlayerLayout(w_).spinner;
    BackBuffer(false).AddAlphaRect(bar.x - 2, bar.y + bar.h + 1, 14, 2, 32);
}

void MiniPlayerWindow::OnImageButtonClick(GuiWidget* child) {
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

MiniPlayerWindow& GetMiniPlayerWindow() {
    // Made on first use and kept to the very end of the process, like the main player: destroyed
    // among the exit-time destructors it would reach into the toolkit's registries.
    static MiniPlayerWindow* const window = new MiniPlayerWindow();
    return *window;
}
