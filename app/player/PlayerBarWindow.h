#pragma once

#include <cstdint>

#include "app/skins/TickerStrip.h"
#include "app/skins/VolumeColumn.h"
#include "gui/controls/BusySpinner.h"
#include "gui/controls/ImageButton.h"
#include "gui/elements/GuiElement.h"
#include "gui/surface/Rect.h"
#include "gui/surface/Surface.h"
#include "gui/windows/DockingWindow.h"

class PlayerLink;

// What the main player and the mini player have in common: a docking window that ends the program
// when closed, switches the player mode on a double click, opens the main menu on a right press
// no element takes, changes the volume with the wheel and takes dropped files into the default
// list (which plays the first one added). Both hold the play controls, the mode and exit
// buttons, the favourite and never-play buttons, the busy spinner, the ticker strip and the volume
// column; each player creates, lays out and fades them its own way. UI thread only.
class PlayerBarWindow : public DockingWindow {
public:
    // Destroys the elements and the native window (the rectangle is kept for the next Open).
    void Close();
    // On NOTIFY_VOLUME_CHANGED: the volume column reads the player's volume again.
    void RefreshVolume();

    // Where the buttons and the queries go; null: the engine. Tests and the probe only.
    void SetPlayerLinkForTesting(PlayerLink* link) { link_ = link; }
    PlayerLink& Link() const;

    // --- The window's operations ---------------------------------------------------------------
    // The elements tick once the window is open and its opening animation is over.
    void Tick(bool force) override;
    // The ticker strip takes the title ticker's texts first.
    void Paint() override;
    // The play controls and the mark buttons; mode switches the player mode, exit ends the program.
    void OnImageButtonClick(GuiWidget* child) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool WindowDoubleClick() override;
    void WindowRButtonDown() override;
    void WindowWheel(std::int32_t notches) override;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
                   std::uint32_t& effect) override;
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override;
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
              std::uint32_t& effect) override;

    // The elements, for the windows' tests and the probe.
    const ImageButton& ModeButton() const { return mode_; }
    const ImageButton& ExitButton() const { return exit_; }
    const ImageButton& PlayButton() const { return play_; }
    const ImageButton& PauseButton() const { return pause_; }
    const ImageButton& PreviousButton() const { return previous_; }
    const ImageButton& NextButton() const { return next_; }
    const ImageButton& FavouriteButton() const { return favourite_; }
    const ImageButton& NeverPlayButton() const { return neverPlay_; }
    const BusySpinner& Spinner() const { return spinner_; }
    const TickerStrip& Ticker() const { return ticker_; }
    const VolumeColumn& Volume() const { return volume_; }
    VolumeColumn& Volume() { return volume_; }

protected:
    // The window's default rectangle; resizable at the left and right edges between the widths,
    // at its one height.
    PlayerBarWindow(const Rect& defaultRect, std::int32_t minWidth, std::int32_t maxWidth,
                    std::int32_t height);

    // Closes first; becomes the docking leader; accepts dropped files; creates the layered window
    // (with a taskbar button or not) and its elements; lays them out. False when the native window
    // cannot be made.
    bool OpenBar(bool taskbarButton);
    // Whether the native window was last made with a taskbar button.
    bool OpenedWithTaskbarButton() const { return taskbarButton_; }

    virtual void CreateElements() = 0;
    // The shared elements; a player that has more destroys them after these.
    virtual void DestroyElements();
    virtual void UpdateTicker() = 0;
    virtual void TickElements() = 0;

    // The favourite and never-play cells of the mini player's sheet, which both players show.
    void SetMarkCells();
    // What shows only once the first tick says so: the pause and the mark buttons.
    void HideUntilTicked();
    // The spinner of the given size, hidden until the player has been busy too long.
    void CreateSpinner(std::int32_t size);
    // The shared buttons at their rectangles in either player's layout (pause over play).
    template <typename L>
    void PlaceBarButtons(const L& l) {
        SetBoundsFromRect(l.mode, mode_);
        SetBoundsFromRect(l.exit, exit_);
        SetBoundsFromRect(l.play, play_);
        SetBoundsFromRect(l.play, pause_);
        SetBoundsFromRect(l.previous, previous_);
        SetBoundsFromRect(l.next, next_);
        SetBoundsFromRect(l.favourite, favourite_);
        SetBoundsFromRect(l.neverPlay, neverPlay_);
    }
    // Pause shows while the player plays or starts, play otherwise.
    void ShowPlayOrPause(bool playing);
    // The mark buttons show for a track of the online service.
    void ShowMarkButtons(bool online);

    // Selects the cell of the skin sheet and gives it to the button (the button keeps the cell).
    static void SetCell(ImageButton& button, Surface& sheet, std::int32_t x, std::int32_t y,
                        std::int32_t size);
    static void ShowIf(GuiWidget& widget, bool show);
    // A notification for the hub window, when there is one.
    static void PostToMainWindow(std::uintptr_t code);
    // While the favourite button shows: the soft spot behind each button whose mark the playing
    // track has, in the action colour at the window's hover fade.
    void PaintMarkSpots();

    ImageButton mode_, exit_;
    ImageButton play_, pause_, previous_, next_;
    ImageButton favourite_, neverPlay_;
    BusySpinner spinner_;
    TickerStrip ticker_;
    VolumeColumn volume_;

private:
    void PaintMarkSpot(const ImageButton& button, std::uint8_t alpha);

    PlayerLink* link_ = nullptr;
    bool taskbarButton_ = false;
    // The soft spot tinted for the colour and alpha it was last made for.
    Surface spot_;
    std::uint32_t spotColor_ = 0;
    std::uint8_t spotAlpha_ = 0;
};
