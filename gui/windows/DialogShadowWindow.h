#pragma once

#include <cstdint>

#include "gui/windows/GuiWindow.h"

class DialogWindow;

// One of the four layered, click-through windows around a dialog that draw its drop shadow
// (black with alpha only); the shadow is kept in the window's own canvas between repaints. Not
// shown where the desktop does not compose. UI thread only.
class DialogShadowWindow : public GuiWindow {
public:
    static constexpr std::int32_t kThickness = 28;

    DialogShadowWindow();
    ~DialogShadowWindow() override;

    // Places the window for its side (0 top, 1 bottom, 2 left, 3 right) and creates it, owned by
    // the dialog's native window. False when it cannot be made (the dialog works without it).
    bool Create(DialogWindow& dialog, std::int32_t side);
    void Place();
    // Draws the side's shadow at the depth (0..28) with the strength into the canvas.
    void PaintShadow(std::int32_t depth, std::int32_t strength);
    // Presents the canvas, drawing the shadow again first (at the last depth and strength) when
    // the window's size has changed since it was drawn.
    void Paint() override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    std::int32_t Side() const { return side_; }

private:
    DialogWindow* dialog_ = nullptr;
    std::int32_t side_ = 0;
    // The size the canvas holds a shadow of (0 x 0: none), and the depth and strength it was drawn with.
    std::int32_t drawnW_ = 0, drawnH_ = 0;
    std::int32_t depth_ = 0, strength_ = 0;
};
