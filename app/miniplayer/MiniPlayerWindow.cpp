#include "app/miniplayer/MiniPlayerWindow.h"

#include <algorithm>
#include <vector>

#include "app/layout/TitleTicker.h"
#include "app/player/PlayerLink.h"
#include "app/skins/PlayerSkin.h"
#include "gui/skin/Skin.h"
#include "gui/toolkit/GuiLoop.h"
#include "gui/toolkit/Theme.h"
#include "gui/windows/Docking.h"
#include "online/lyrics/NowPlayingLyrics.h"
#include "platform/window/NativeWindow.h"

MiniPlayerWindow::MiniPlayerWindow()
    : PlayerBarWindow(MiniPlayerLayout::kDefaultRect, MiniPlayerLayout::kMinWidth,
                      MiniPlayerLayout::kMaxWidth, MiniPlayerLayout::kHeight) {}

MiniPlayerWindow::~MiniPlayerWindow() { Close(); }

// Never a taskbar entry of its own: the main player is the program's taskbar window.
bool MiniPlayerWindow::Open() { return OpenBar(false); }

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
    SetMarkCells();

    const MiniPlayerLayout l = ComputeMiniPlayerLayout(w_);
    // Painted in this order: the time and the ticker under the buttons, the volume column on top.
    SetBoundsFromRect(l.time, time_);
    time_.Create(this, false);
    SetBoundsFromRect(l.ticker, ticker_);
    ticker_.Create(this, TickerStrip::Variant::kMini);
    for (ImageButton* b : {&previous_, &play_, &pause_, &next_, &favourite_, &neverPlay_, &mode_, &exit_})
        b->Create(this);
    HideUntilTicked();
    CreateSpinner(10);
    SetBoundsFromRect(l.volume, volume_);
    volume_.Create(this, VolumeColumn::Variant::kMini);

    shownPosition_ = shownSecond_ = -1;
    UpdateTicker();
}

void MiniPlayerWindow::DestroyElements() {
    PlayerBarWindow::DestroyElements();
    time_.Destroy();
}

void MiniPlayerWindow::Layout() {
    const MiniPlayerLayout l = ComputeMiniPlayerLayout(w_);
    PlaceBarButtons(l);
    spinner_.Move(l.spinner.x, l.spinner.y);
    SetBoundsFromRect(l.time, time_);
    SetBoundsFromRect(l.ticker, ticker_);
    SetBoundsFromRect(l.volume, volume_);
    Invalidate();
}

void MiniPlayerWindow::UpdateTicker() {
    TickerTexts texts;
    texts.current = TickerCurrentText(true).value_or(u"");
    texts.next = TickerNextText(true).value_or(u"");
    texts.fadeStep = TickerFadeStep();
    ticker_.SetTexts(texts);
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
    ShowPlayOrPause(link.IsPlayingOrStarting());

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
    ShowMarkButtons(link.IsOnlineSource());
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
    PaintMarkSpots();
}

void MiniPlayerWindow::PaintContentAlpha() {
    if (!spinner_.IsVisible() || Link().BufferingPercent() <= 0) return;
    const Rect bar = ComputeMiniPlayerLayout(w_).spinner;
    BackBuffer(false).AddAlphaRect(bar.x - 2, bar.y + bar.h + 1, 14, 2, 32);
}

MiniPlayerWindow& GetMiniPlayerWindow() {
    // Made on first use and kept to the very end of the process, like the main player: destroyed
    // among the exit-time destructors it would reach into the toolkit's registries.
    static MiniPlayerWindow* const window = new MiniPlayerWindow();
    return *window;
}
