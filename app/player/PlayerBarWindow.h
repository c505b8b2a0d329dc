#pragma once

#include <cstdint>

#include "gui/surface/Surface.h"
#include "gui/windows/DockingWindow.h"

class GuiWidget;
class ImageButton;
class PlayerLink;

// What the main player and the mini player have in common: a docking window that ends the program
// when closed, switches the player mode on a double click, opens the main menu on a right press
// no element takes, changes the volume with the wheel and takes dropped files into the default
// list (which plays the first one added). UI thread only.
class PlayerBarWindow : public DockingWindow {
public:
    // Where the buttons and the queries go; null: the engine. Tests and the probe only.
    void SetPlayerLinkForTesting(PlayerLink* link) { link_ = link; }
    PlayerLink& Link() const;

    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;
    bool WindowDoubleClick() override;
    void WindowRButtonDown() override;
    void WindowWheel(std::int32_t notches) override;
    void DragEnter(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
                   std::uint32_t& effect) override;
    void DragOver(std::int32_t x, std::int32_t y, std::uint32_t keys, std::uint32_t& effect) override;
    void Drop(const DragData& data, std::int32_t x, std::int32_t y, std::uint32_t keys,
              std::uint32_t& effect) override;

protected:
    // Selects the cell of the skin sheet and gives it to the button (the button keeps the cell).
    static void SetCell(ImageButton& button, Surface& sheet, std::int32_t x, std::int32_t y,
                        std::int32_t size);
    static void ShowIf(GuiWidget& widget, bool show);
    // A notification for the hub window, when there is one.
    static void PostToMainWindow(std::uintptr_t code);
    // While the favourite button shows: the soft spot behind each button whose mark the playing
    // track has, in the action colour at the window's hover fade.
    void PaintMarkSpots(const ImageButton& favourite, const ImageButton& neverPlay);

private:
    void PaintMarkSpot(const ImageButton& button, std::uint8_t alpha);

    PlayerLink* link_ = nullptr;
    // The soft spot tinted for the colour and alpha it was last made for.
    Surface spot_;
    std::uint32_t spotColor_ = 0;
    std::uint8_t spotAlpha_ = 0;
};
