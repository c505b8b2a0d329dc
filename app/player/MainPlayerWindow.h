#pragma once

#include <cstdint>

#include "app/player/MainPlayerLayout.h"
#include "app/player/NowPlayingPanelPictures.h"
#include "app/player/PlayerBarWindow.h"
#include "app/skins/PicturePanel.h"
#include "app/skins/PlayOrderIndicator.h"
#include "app/skins/TimeDisplay.h"
#include "gui/controls/ScrollBar.h"

class MainPlayerWindow;

// The main player's seek bar: a horizontal scroll bar that seeks when the user places the thumb
// (at once after a press on the track, once at the end of a drag), never while the thumb moves.
class SeekBar : public ScrollBar {
public:
    explicit SeekBar(MainPlayerWindow& owner) : owner_(owner) {}
    void UserPositionSet() override;

private:
    MainPlayerWindow& owner_;
};

// The full player bar: a 68 px high layered docking window, the leader of the docked group, with
// the cover picture, the two-line ticker, the play controls, the seek bar with the elapsed and
// total time, the play order, the favourite and never-play buttons and the volume column that
// shows on hover. One process-wide object (GetMainPlayerWindow); its native window exists between
// Open and Close. UI thread only.
class MainPlayerWindow : public PlayerBarWindow {
public:
    MainPlayerWindow();
    ~MainPlayerWindow() override;

    // Closes first; becomes the docking leader; creates the layered window (an application window
    // with a taskbar entry while the "taskbarwindow" setting is on) and its elements; lays them
    // out; sets the title "KELVARO 3". False when the native window cannot be made.
    bool Open();
    // Minimised: closed first; the rectangle back to (338, 98, 304, 68); opened.
    void ResetPosition();
    // On a now-playing change (placeholderOnly false) or a colour change (true): the cover picture
    // is picked again.
    void RefreshPicture(bool placeholderOnly);
    // On NOTIFY_IMAGE_READY: while the placeholder shows, the picture that arrived blends in.
    void RefreshPictureIfArrived();
    // A second start asked for the player: restored when minimised, shown and focused.
    void BringToFront();
    // Whether the native window was made with a taskbar button (the "taskbarwindow" setting when
    // it opened); false while there is none.
    bool HasTaskbarButton() const { return Hwnd() != platform::kNoWindow && OpenedWithTaskbarButton(); }

    // --- The window's operations ---------------------------------------------------------------
    void Layout() override;
    void PaintContent() override;
    // Beside the shared buttons: minimise and the quick switch.
    void OnImageButtonClick(GuiWidget* child) override;

    // The seek bar's report (SeekBar::UserPositionSet).
    void OnSeekPlaced();

    // The elements beside the shared ones, for the window's tests and the probe.
    const SeekBar& Progress() const { return progress_; }
    SeekBar& Progress() { return progress_; }
    const TimeDisplay& Elapsed() const { return elapsed_; }
    const TimeDisplay& Total() const { return total_; }
    const PlayOrderIndicator& OrderIndicator() const { return order_; }
    const PicturePanel& Picture() const { return picture_; }
    std::uint8_t BusyFade() const { return busyFade_; }

private:
    void CreateElements() override;
    void DestroyElements() override;
    // The title over the second line's slide.
    void UpdateTicker() override;
    // Steps 1-6 of the tick.
    void TickElements() override;

    ImageButton minimise_, quickSwitch_;
    SeekBar progress_;
    TimeDisplay elapsed_, total_;
    PlayOrderIndicator order_;
    NowPlayingPanelPictures panelPictures_;
    PicturePanel picture_;

    std::uint8_t busyFade_ = 0;
    // The duration the seek bar's range was last set for, and the seconds last shown.
    std::int32_t rangeDuration_ = -1;
    std::int64_t shownLeftSecond_ = -1;
    std::int64_t shownRightSecond_ = -1;
};

// The process-wide main player window.
MainPlayerWindow& GetMainPlayerWindow();
