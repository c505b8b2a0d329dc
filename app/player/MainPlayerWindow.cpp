#include "app/player/MainPlayerWindow.h"

#include <algorithm>

#include "app/hub/WindowOperations.h"
#include "app/layout/TitleTicker.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/services/AppMessages.h"
#include "core/services/ServiceState.h"
#include "core/settings/Settings.h"
#include "core/text/TextConvert.h"
#include "engine/player/NowPlaying.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Docking.h"
#include "library/filling/FillingWorkers.h"
#include "online/images/NowPlayingPictures.h"
#include "platform/window/NativeWindow.h"

namespace {

constexpr const char* kTitle = "KELVARO 3";

}  // namespace

void SeekBar::UserPositionSet() { owner_.OnSeekPlaced(); }

MainPlayerWindow::MainPlayerWindow() : progress_(*this), panelPictures_(GetNowPlayingPictures()) {
    const Rect r = MainPlayerLayout::kDefaultRect;
    x_ = r.x;
    y_ = r.y;
    w_ = r.w;
    h_ = r.h;
    SetResizeEdges(kEdgeLeft | kEdgeRight);
    SetMinSize(MainPlayerLayout::kMinWidth, MainPlayerLayout::kHeight);
    SetMaxSize(MainPlayerLayout::kMaxWidth, MainPlayerLayout::kHeight);
}

MainPlayerWindow::~MainPlayerWindow() { Close(); }

bool MainPlayerWindow::Open() {
    Close();
    Docking::RegisterLeader(this);
    EnableDropTarget();
    taskbarButton_ = gSettings.taskbarWindow;
    if (!DockingWindow::Create(taskbarButton_)) return false;
    CreateElements();
    Layout();
    platform::SetNativeWindowTitle(Hwnd(), kTitle);
    return true;
}

void MainPlayerWindow::Close() {
    DestroyElements();
    Destroy();
}

void MainPlayerWindow::ResetPosition() {
    if (Hwnd() != platform::kNoWindow && platform::IsNativeWindowMinimized(Hwnd())) Close();
    const Rect r = MainPlayerLayout::kDefaultRect;
    SetBounds(r.x, r.y, r.w, r.h);
    Open();
}

void MainPlayerWindow::CreateElements() {
    Surface& gui15 = Skin::Gui15();
    Surface& player = Skin::Player();
    Surface& mini = Skin::MiniPlayer();
    SetCell(minimise_, gui15, 0, 0, 15);
    SetCell(mode_, gui15, 75, 0, 15);
    SetCell(exit_, gui15, 30, 0, 15);
    SetCell(previous_, player, 0, 0, 32);
    SetCell(play_, player, 32, 0, 32);
    SetCell(pause_, player, 64, 0, 32);
    SetCell(next_, player, 96, 0, 32);
    SetCell(quickSwitch_, mini, 64, 0, 16);
    SetCell(favourite_, mini, 16, 48, 16);
    SetCell(neverPlay_, mini, 32, 48, 16);

    const MainPlayerLayout l = ComputeMainPlayerLayout(w_);
    // Painted in this order: the picture at the bottom, the volume column over it.
    SetBoundsFromRect(l.picture, picture_);
    picture_.SetPictures(&panelPictures_);
    picture_.Create(this);
    SetBoundsFromRect(l.ticker, ticker_);
    ticker_.Create(this, TickerStrip::Variant::kMain);
    SetBoundsFromRect(l.elapsed, elapsed_);
    elapsed_.Create(this, true);
    SetBoundsFromRect(l.total, total_);
    total_.Create(this, false);

    progress_.SetThickness(16);
    progress_.SetTrackWidth(4);
    progress_.SetKnobSize(6);
    SetBoundsFromRect(l.progress, progress_);
    progress_.Create(true, ScrollBar::kTrackBand, this);
    progress_.SetThumbLength(2);
    progress_.Disable();

    for (ImageButton* b : {&previous_, &play_, &pause_, &next_, &minimise_, &mode_, &exit_, &quickSwitch_,
                           &favourite_, &neverPlay_}) {
        b->Create(this);
    }
    pause_.Hide();
    favourite_.Hide();
    neverPlay_.Hide();

    order_.Create(this);
    spinner_.Create(20, this);
    spinner_.Hide();
    SetBoundsFromRect(l.volume, volume_);
    volume_.Create(this, VolumeColumn::Variant::kMain);

    rangeDuration_ = -1;
    shownLeftSecond_ = shownRightSecond_ = -1;
    busyFade_ = 0;
    UpdateTicker();
}

void MainPlayerWindow::DestroyElements() {
    for (ImageButton* b : {&minimise_, &mode_, &exit_, &play_, &pause_, &previous_, &next_, &quickSwitch_,
                           &favourite_, &neverPlay_}) {
        b->Destroy();
    }
    spinner_.Destroy();
    progress_.Destroy();
    ticker_.Destroy();
    elapsed_.Destroy();
    total_.Destroy();
    order_.Destroy();
    volume_.Destroy();
    picture_.Destroy();
}

void MainPlayerWindow::Layout() {
    const MainPlayerLayout l = ComputeMainPlayerLayout(w_);
    const auto place = [](GuiWidget& widget, const Rect& r) { widget.SetBounds(r.x, r.y, r.w, r.h); };
    place(minimise_, l.minimise);
    place(mode_, l.mode);
    place(exit_, l.exit);
    place(play_, l.play);
    place(pause_, l.play);
    place(previous_, l.previous);
    place(next_, l.next);
    place(quickSwitch_, l.quickSwitch);
    place(favourite_, l.favourite);
    place(neverPlay_, l.neverPlay);
    // The bar keeps the thickness its Create gave it; only its length follows the window.
    progress_.SetWidth(w_ - 2 * progress_.GetX());
    place(ticker_, l.ticker);
    place(elapsed_, l.elapsed);
    place(total_, l.total);
    order_.Move(l.playOrder.x, l.playOrder.y);
    place(volume_, l.volume);
    spinner_.Move(l.spinner.x, l.spinner.y);
    place(picture_, l.picture);
    Invalidate();
}

void MainPlayerWindow::RefreshPicture(bool placeholderOnly) {
    if (Hwnd() == platform::kNoWindow) return;
    if (placeholderOnly) {
        picture_.Refresh();
    } else {
        picture_.RefreshFromFirst();
    }
}

void MainPlayerWindow::RefreshPictureIfArrived() {
    if (Hwnd() != platform::kNoWindow && !picture_.ShowsPicture() && panelPictures_.PictureCount() > 0)
        picture_.RefreshFromFirst();
}

void MainPlayerWindow::RefreshVolume() {
    if (Hwnd() != platform::kNoWindow) volume_.Refresh();
}

void MainPlayerWindow::UpdateTicker() {
    TickerTexts texts;
    texts.title = TickerTitleText().value_or(u"");
    texts.current = TickerCurrentText(false).value_or(u"");
    texts.next = TickerNextText(false).value_or(u"");
    texts.fadeStep = TickerFadeStep();
    ticker_.SetTexts(texts);
}

void MainPlayerWindow::Paint() {
    UpdateTicker();
    PlayerBarWindow::Paint();
}

void MainPlayerWindow::BringToFront() {
    if (Hwnd() == platform::kNoWindow) return;
    if (platform::IsNativeWindowMinimized(Hwnd())) platform::RestoreNativeWindow(Hwnd());
    platform::ShowNativeWindow(Hwnd(), true);
    TakeFocus();
}

void MainPlayerWindow::Tick(bool force) {
    if (Hwnd() != platform::kNoWindow && OpenAnimation() == 0) TickElements();
    DockingWindow::Tick(force);
}

void MainPlayerWindow::TickElements() {
    PlayerLink& link = Link();
    const bool hovered = mouseInside_;
    const std::uint8_t fade = std::min<std::uint8_t>(hoverFade_, 192);
    // 1.
    for (ImageButton* b : {&minimise_, &mode_, &exit_}) b->SetNormalAlpha(hovered ? 192 : 0);
    for (ImageButton* b : {&play_, &pause_, &previous_, &next_, &quickSwitch_, &favourite_, &neverPlay_})
        b->SetNormalAlpha(fade);
    volume_.SetTargetAlpha(hovered ? fade : 0);
    const auto timeAlpha = static_cast<std::uint8_t>(hoverFade_ / 4 + 128);
    elapsed_.SetTargetAlpha(hovered ? timeAlpha : 0);
    total_.SetTargetAlpha(timeAlpha);
    ticker_.SetHoverFade(hoverFade_);
    order_.SetHoverFade(hoverFade_);
    picture_.SetWindowFade(std::max(hoverFade_, busyFade_));

    // 2.
    const bool playing = link.IsPlayingOrStarting();
    if (playing != pause_.IsVisible()) {
        ShowIf(pause_, playing);
        ShowIf(play_, !playing);
        // The button that appeared under a resting pointer is hovered at the end of this tick.
        Gui::RequestCursorRefresh();
    }

    // 3.
    const bool stopped = link.IsStoppedOrStopping();
    std::int64_t duration = 0;
    std::int64_t position = 0;
    if (!stopped) {
        duration = std::max<std::int32_t>(link.DurationMs(), 0);
        position = progress_.IsDragging() ? progress_.Value() : link.PositionMs();
    }
    if (hovered) {
        elapsed_.SetTime(position);
        total_.SetTime(duration);
    } else {
        total_.SetTime(position);
    }
    if (duration != rangeDuration_) {
        rangeDuration_ = static_cast<std::int32_t>(duration);
        progress_.SetRange(0, rangeDuration_);
    }
    const std::int64_t left = hovered ? position / 1000 : -1;
    const std::int64_t right = (hovered ? duration : position) / 1000;
    if (left != shownLeftSecond_ || right != shownRightSecond_) {
        shownLeftSecond_ = left;
        shownRightSecond_ = right;
        Invalidate();
    }

    // 4. The seek bar's value is the position (clamped by the bar to its range).
    if (duration > 0)
        progress_.Enable();
    else
        progress_.Disable();
    if (!progress_.IsDragging())
        progress_.SetValueUnlessDragging(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, duration)));

    // 5.
    if (link.IsBusyTooLong()) {
        spinner_.Show();
        if (link.BufferingPercent() > 0) progress_.Disable();
        if (StepByteToward(busyFade_, 255, 16)) Invalidate();
    } else {
        spinner_.Hide();
        if (StepByteToward(busyFade_, 0, 16)) Invalidate();
    }

    // 6.
    ShowIf(elapsed_, !stopped);
    ShowIf(total_, !stopped);
    ShowIf(order_, !stopped && !link.IsRadioSource());
    const bool online = link.IsOnlineSource();
    ShowIf(favourite_, online);
    ShowIf(neverPlay_, online);
}

void MainPlayerWindow::PaintContent() {
    Canvas& b = BackBuffer(false);
    const std::int32_t inner = w_ - 162;
    const int percent = Link().BufferingPercent();
    // The buffering bar over the track while the spinner shows.
    if (busyFade_ > 0 && spinner_.IsVisible() && percent > 0 && inner > 0) {
        const std::int32_t filled =
            static_cast<std::int32_t>(std::int64_t{inner} * std::min(percent, 100) / 100);
        const std::uint32_t text = Theme::TextColor(false, false) & 0x00FFFFFFu;
        b.SetColor(text | (std::uint32_t{static_cast<std::uint8_t>(busyFade_ / 4)} << 24));
        b.FillRect(81, 53, filled, 4);
        b.SetColor(std::uint32_t{static_cast<std::uint8_t>(busyFade_ / 8)} << 24);
        b.FillRect(81 + filled, 53, inner - filled, 4);
    }
    // The seek track's outline.
    b.SetColor(std::uint32_t{static_cast<std::uint8_t>(hoverFade_ / 16 + 16)} << 24);
    b.DrawRect(80, 52, w_ - 160, 6);
    PaintMarkSpots(favourite_, neverPlay_);
}

void MainPlayerWindow::OnSeekPlaced() {
    const std::int32_t value = std::max(progress_.Value(), 0);
    Link().Seek(static_cast<std::uint32_t>(value));
    // The position now answers the requested place.
    const std::int64_t position = Link().PositionMs();
    if (mouseInside_)
        elapsed_.SetTime(position);
    else
        total_.SetTime(position);
    Invalidate();
}

void MainPlayerWindow::OnImageButtonClick(GuiWidget* child) {
    PlayerLink& link = Link();
    if (child == &play_)
        link.Play();
    else if (child == &pause_)
        link.Pause();
    else if (child == &previous_)
        link.Previous();
    else if (child == &next_)
        link.Next();
    else if (child == &exit_)
        Gui::Shutdown();
    else if (child == &mode_)
        PostToMainWindow(NOTIFY_TOGGLE_PLAYER_MODE);
    else if (child == &minimise_)
        MinimizeMainWindow();
    else if (child == &quickSwitch_)
        ShowQuickSwitchPopup();
    else if (child == &favourite_)
        link.ToggleFavourite();
    else if (child == &neverPlay_)
        link.ToggleBan();
}

MainPlayerWindow& GetMainPlayerWindow() {
    // Made on first use and kept to the very end of the process: destroyed among the exit-time
    // destructors it would reach into the toolkit's registries (docking, ticks), which may be gone
    // by then. The run loop closes its native window before the program ends.
    static MainPlayerWindow* const window = new MainPlayerWindow();
    return *window;
}
