#pragma once

#include <cstdint>
#include <functional>

#include "app/miniplayer/MiniPlayerLayout.h"
#include "app/player/PlayerBarWindow.h"
#include "app/skins/TickerStrip.h"
#include "app/skins/TimeDisplay.h"
#include "app/skins/VolumeColumn.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/ImageButton.h"
#include "gui/surface/Surface.h"

class PlayerLink;

// The one-line form of the player: a 24 px high layered docking window, the leader of the docked
// group while it is open, with the small play controls, the sliding ticker text, the elapsed time
// and the volume column that shows on hover. One process-wide object (GetMiniPlayerWindow); its
// native window and elements exist between Open and Close, and its rectangle outlives Close so
// that switching modes brings it back where the user left it. UI thread only.
class MiniPlayerWindow : public PlayerBarWindow {
public:
    MiniPlayerWindow();
    ~MiniPlayerWindow() override;

    // Becomes the docking leader; creates the layered window and its elements; lays them out;
    // accepts dropped files. False when the native window cannot be made.
    bool Open();
    // Destroys the elements and the native window (the rectangle is kept for the next Open).
    void Close();
    // The rectangle back to (338, 98, 304, 24), then closed.
    void ResetPosition();
    // On NOTIFY_VOLUME_CHANGED: the volume column reads the player's volume again.
    void RefreshVolume();

    // Called when the now-playing lyrics moved on to another line (or appeared or went), so the
    // one-line lyric bar that shows them can repaint; empty: nobody to tell.
    void SetLyricRepaint(std::function<void()> repaint) { lyricRepaint_ = std::move(repaint); }

    // --- The window's operations ---------------------------------------------------------------
    void Layout() override;
    void Tick(bool force) override;
    // The ticker strip takes the title ticker's texts first: the full rotation's slide.
    void Paint() override;
    void PaintContent() override;
    void PaintContentAlpha() override;
    void OnImageButtonClick(GuiWidget* child) override;

    // The elements, for the window's tests and the probe.
    const ImageButton& ModeButton() const { return mode_; }
    const ImageButton& ExitButton() const { return exit_; }
    const ImageButton& PlayButton() const { return play_; }
    const ImageButton& PauseButton() const { return pause_; }
    const ImageButton& PreviousButton() const { return previous_; }
    const ImageButton& NextButton() const { return next_; }
    const ImageButton& FavouriteButton() const { return favourite_; }
    const ImageButton& NeverPlayButton() const { return neverPlay_; }
    const BusySpinner& Spinner() const { return spinner_; }
    const TimeDisplay& Time() const { return time_; }
    const TickerStrip& Ticker() const { return ticker_; }
    const VolumeColumn& Volume() const { return volume_; }
    VolumeColumn& Volume() { return volume_; }

private:
    void CreateElements();
    void DestroyElements();
    void UpdateTicker();
    // Steps 1-6 of the tick.
    void TickElements();

    ImageButton mode_, exit_;
    ImageButton play_, pause_, previous_, next_;
    ImageButton favourite_, neverPlay_;
    BusySpinner spinner_;
    TimeDisplay time_;
    TickerStrip ticker_;
    VolumeColumn volume_;
    std::function<void()> lyricRepaint_;

    // The position last set on the time display, and its whole second.
    std::int64_t shownPosition_ = -1;
    std::int64_t shownSecond_ = -1;
};

// The process-wide mini player window.
MiniPlayerWindow& GetMiniPlayerWindow();
