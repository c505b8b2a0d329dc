/*
 * Runs the full player bar: builds its widgets, places them for the current width, refreshes them
 * on each tick and paints the seek track. Data flows mainly one way, from the player link through
 * TickElements into the widgets. The way back is the seek bar, whose UserPositionSet calls
 * OnSeekPlaced, which sends the seek to the link. The pointer state decides which time each
 * display shows, while hoverFade_ and busyFade_ set the strengths used in both ticking and
 * painting.
 */
#include "app/player/MainPlayerWindow.h"

#include <algorithm>

#include "app/hub/WindowOperations.h"
#include "app/layout/TitleTicker.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "core/settings/Settings.h"
#include "gui/elements/StepToward.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/Theme.h"
#include "online/images/NowPlayingPictures.h"
#include "platform/window/ModalLoops.h"
#include "platform/window/NativeWindow.h"

namespace {

constexpr const char* kTitle = "KELVARO 3";

}  // namespace

void SeekBar::UserPositionSet() { owner_.OnSeekPlaced(); }

MainPlayerWindow::MainPlayerWindow()
    : PlayerBarWindow(MainPlayerLayout::kDefaultRect, MainPlayerLayout::kMinWidth,
                      MainPlayerLayout::kMaxWidth, MainPlayerLayout::kHeight),
      progress_(*this),
      panelPictures_(GetNowPlayingPictures()) {}

MainPlayerWindow::~MainPlayerWindow() { Close(); }

bool MainPlayerWindow::Open() {
    if (!OpenBar(gSettings.taskbarWindow)) return false;
    platform::SetNativeWindowTitle(Hwnd(), kTitle);
    return true;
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
    // The four transport images lie side by side on the player sheet in steps of 32 px.
    SetCell(previous_, player, 0, 0, 32);
    SetCell(play_, player, 32, 0, 32);
    SetCell(pause_, player, 64, 0, 32);
    SetCell(next_, player, 96, 0, 32);
    SetCell(quickSwitch_, mini, 64, 0, 16);
    SetMarkCells();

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
    // The bar starts disabled and stays so until a tick finds a duration above 0.
    progress_.Disable();

    for (ImageButton* b : {&previous_, &play_, &pause_, &next_, &minimise_, &mode_, &exit_, &quickSwitch_,
                           &favourite_, &neverPlay_}) {
        // The buttons get no bounds here; Layout has to run before minimise_ and quickSwitch_
        // stand in their places.
        b->Create(this);
    }
    HideUntilTicked();

    order_.Create(this);
    CreateSpinner(20);
    SetBoundsFromRect(l.volume, volume_);
    volume_.Create(this, VolumeColumn::Variant::kMain);

    // The tick never computes a duration below 0, so -1 differs from every real one and makes the
    // first tick after opening set the range, even when that duration is 0.
    rangeDuration_ = -1;
    shownLeftSecond_ = shownRightSecond_ = -1;
    busyFade_ = 0;
    UpdateTicker();
}

// Only the widgets declared in this class are destroyed here; inherited ones, such as the ticker,
// the volume column and the play buttons, are left to the base call.
void MainPlayerWindow::DestroyElements() {
    PlayerBarWindow::DestroyElements();
    for (ImageButton* b : {&minimise_, &quickSwitch_}) b->Destroy();
    progress_.Destroy();
    elapsed_.Destroy();
    total_.Destroy();
    order_.Destroy();
    picture_.Destroy();
}

void MainPlayerWindow::Layout() {
    const MainPlayerLayout l = ComputeMainPlayerLayout(w_);
    PlaceBarButtons(l);
    SetBoundsFromRect(l.minimise, minimise_);
    SetBoundsFromRect(l.quickSwitch, quickSwitch_);
    // The bar keeps the thickness its Create gave it; only its length follows the window.
    progress_.SetWidth(w_ - 2 * progress_.GetX());
    SetBoundsFromRect(l.ticker, ticker_);
    SetBoundsFromRect(l.elapsed, elapsed_);
    SetBoundsFromRect(l.total, total_);
    order_.Move(l.playOrder.x, l.playOrder.y);
    SetBoundsFromRect(l.volume, volume_);
    spinner_.Move(l.spinner.x, l.spinner.y);
    SetBoundsFromRect(l.picture, picture_);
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
    // A picture already on show is left alone, so a late arrival does not restart it; with no
    // picture to offer, the placeholder stays.
    if (Hwnd() != platform::kNoWindow && !picture_.ShowsPicture() && panelPictures_.PictureCount() > 0)
        picture_.RefreshFromFirst();
}

void MainPlayerWindow::UpdateTicker() {
    TickerTexts texts;
    // A text that is not available becomes an empty one, which replaces whatever the ticker held
    // before.
    texts.title = TickerTitleText().value_or(u"");
    texts.current = TickerCurrentText(false).value_or(u"");
    texts.next = TickerNextText(false).value_or(u"");
    texts.fadeStep = TickerFadeStep();
    ticker_.SetTexts(texts);
}

void MainPlayerWindow::BringToFront() {
    if (Hwnd() != platform::kNoWindow) {
        if (platform::IsNativeWindowMinimized(Hwnd())) platform::RestoreNativeWindow(Hwnd());
        platform::ShowNativeWindow(Hwnd(), true);
        // The user asked for it by starting the program again: the desktop is told so, or it
        // weighs the request against the user's latest input elsewhere and may leave the player
        // hidden (behind "show desktop", for one).
        platform::ActivateNativeWindowForUser(Hwnd());
    }
    // A modal dialog over the player is what the user comes back to answer: it comes back above
    // the player and keeps the keyboard.
    if (platform::IsModalLoopRunning()) {
        Raise();
        platform::BringModalWindowForward();
        return;
    }
    if (Hwnd() != platform::kNoWindow) TakeFocus();
}

// The numbered steps are: 1 strengths, 2 play or pause, 3 times and seek range, 4 seek bar value,
// 5 the busy state, 6 visibility. Their order matters: the range must be set before the value, and
// the busy state must be able to disable a bar that step 4 has just enabled.
void MainPlayerWindow::TickElements() {
    PlayerLink& link = Link();
    const bool hovered = mouseInside_;
    // The controls follow the hover fade up to 192, the strength that minimise, mode and exit take
    // at once when the pointer enters.
    const std::uint8_t fade = std::min<std::uint8_t>(hoverFade_, 192);
    // 1.
    for (ImageButton* b : {&minimise_, &mode_, &exit_}) b->SetNormalAlpha(hovered ? 192 : 0);
    for (ImageButton* b : {&play_, &pause_, &previous_, &next_, &quickSwitch_, &favourite_, &neverPlay_})
        b->SetNormalAlpha(fade);
    volume_.SetTargetAlpha(hovered ? fade : 0);
    // Runs from 128 with no hover fade to 191 at a fade of 255, so the right-hand time stays
    // readable without the pointer while the left-hand one goes to 0.
    const auto timeAlpha = static_cast<std::uint8_t>(hoverFade_ / 4 + 128);
    elapsed_.SetTargetAlpha(hovered ? timeAlpha : 0);
    total_.SetTargetAlpha(timeAlpha);
    ticker_.SetHoverFade(hoverFade_);
    order_.SetHoverFade(hoverFade_);
    picture_.SetWindowFade(std::max(hoverFade_, busyFade_));

    // 2.
    ShowPlayOrPause(link.IsPlayingOrStarting());

    // 3.
    const bool stopped = link.IsStoppedOrStopping();
    std::int64_t duration = 0;
    std::int64_t position = 0;
    if (!stopped) {
        duration = std::max<std::int32_t>(link.DurationMs(), 0);
        // During a drag the time follows the thumb, although the player is only told to seek once
        // the thumb is placed.
        position = progress_.IsDragging() ? progress_.Value() : link.PositionMs();
    }
    if (hovered) {
        elapsed_.SetTime(position);
        total_.SetTime(duration);
    } else {
        // Without the pointer the right-hand display shows the position instead of the duration,
        // since the left-hand one is faded out.
        total_.SetTime(position);
    }
    if (duration != rangeDuration_) {
        rangeDuration_ = static_cast<std::int32_t>(duration);
        progress_.SetRange(0, rangeDuration_);
    }
    // Repaints are limited to changes of a whole second. At position 61500 of 200000 ms the pair
    // is 61 and 200 under the pointer, and -1 and 61 without it, so the pointer entering or
    // leaving also counts as a change.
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
    // A drag keeps its own value, or the tick would pull the thumb back to the playing position.
    // The duration was raised to at least 0 above, so the clamp's bounds are in order.
    if (!progress_.IsDragging())
        progress_.SetValueUnlessDragging(
            static_cast<std::int32_t>(std::clamp<std::int64_t>(position, 0, duration)));

    // 5.
    if (link.IsBusyTooLong()) {
        spinner_.Show();
        // Overrides the enabling in step 4, so seeking is off while a long wait reports buffering
        // progress.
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
    ShowMarkButtons(link.IsOnlineSource());
}

void MainPlayerWindow::PaintContent() {
    Canvas& b = BackBuffer(false);
    // The inside of the track outline, from x 81 to w_ - 81: 142 px at width 304.
    const std::int32_t inner = w_ - 162;
    const int percent = Link().BufferingPercent();
    // The buffering bar over the track while the spinner shows.
    if (busyFade_ > 0 && spinner_.IsVisible() && percent > 0 && inner > 0) {
        // The percentage is capped at 100 so the bar cannot run past the track. With 142 px
        // inside, 50 percent fills 71 px and leaves 71 for the fainter rest.
        const std::int32_t filled =
            static_cast<std::int32_t>(std::int64_t{inner} * std::min(percent, 100) / 100);
        // Only the colour is kept from the theme; the top byte is cleared so that the fade can
        // supply the alpha, at most 63 here and 31 for the black remainder.
        const std::uint32_t text = Theme::TextColor(false, false) & 0x00FFFFFFu;
        b.SetColor(text | (std::uint32_t{static_cast<std::uint8_t>(busyFade_ / 4)} << 24));
        b.FillRect(81, 53, filled, 4);
        b.SetColor(std::uint32_t{static_cast<std::uint8_t>(busyFade_ / 8)} << 24);
        b.FillRect(81 + filled, 53, inner - filled, 4);
    }
    // The seek track's outline.
    b.SetColor(std::uint32_t{static_cast<std::uint8_t>(hoverFade_ / 16 + 16)} << 24);
    // One pixel larger on each side than the 4 px high buffering bar, so the two do not overlap.
    b.DrawRect(80, 52, w_ - 160, 6);
    PaintMarkSpots();
}

void MainPlayerWindow::OnSeekPlaced() {
    // A negative value would turn into a huge position in the unsigned conversion below, so it is
    // raised to 0.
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

// Handles the two buttons this class adds; mode, exit and the rest go on to the base class.
void MainPlayerWindow::OnImageButtonClick(GuiWidget* child) {
    if (child == &minimise_)
        MinimizeMainWindow();
    else if (child == &quickSwitch_)
        ShowQuickSwitchPopup();
    else
        PlayerBarWindow::OnImageButtonClick(child);
}

MainPlayerWindow& GetMainPlayerWindow() {
    // Made on first use and kept to the very end of the process: destroyed among the exit-time
    // destructors it would reach into the toolkit's registries (docking, ticks), which may be gone
    // by then. The run loop closes its native window before the program ends.
    static MainPlayerWindow* const window = new MainPlayerWindow();
    return *window;
}
