#pragma once

#include <cstdint>
#include <functional>

#include "app/miniplayer/MiniPlayerLayout.h"
#include "app/player/PlayerBarWindow.h"
#include "app/skins/TimeDisplay.h"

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
    // The rectangle back to (338, 98, 304, 24), then closed.
    void ResetPosition();

    // Called when the now-playing lyrics moved on to another line (or appeared or went), so the
    // one-line lyric bar that shows them can repaint; empty: nobody to tell.
    void SetLyricRepaint(std::function<void()> repaint) { lyricRepaint_ = std::move(repaint); }

    // --- The window's operations ---------------------------------------------------------------
    void Layout() override;
    void PaintContent() override;
    void PaintContentAlpha() override;

    // The elements beside the shared ones, for the window's tests and the probe.
    const TimeDisplay& Time() const { return time_; }

private:
    void CreateElements() override;
    void DestroyElements() override;
    // The full rotation's slide.
    void UpdateTicker() override;
    // Steps 1-6 of the tick.
    void TickElements() override;

    TimeDisplay time_;
    std::function<void()> lyricRepaint_;

    // The position last set on the time display, and its whole second.
    std::int64_t shownPosition_ = -1;
    std::int64_t shownSecond_ = -1;
};

// The process-wide mini player window.
MiniPlayerWindow& GetMiniPlayerWindow();
