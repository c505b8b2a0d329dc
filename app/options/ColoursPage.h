#pragma once

#include <array>
#include <cstdint>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"
#include "gui/controls/ScrollBar.h"

// Page 6, "颜色透明": the body colour grid (three rows of 16), the action colour row, the border
// transparency slider and the blur switch (only with a compositing desktop). Every change repaints
// all windows.
class ColoursPage : public OptionsPage {
public:
    static constexpr std::int32_t kColumns = 16;
    static constexpr std::int32_t kBodyCells = 48;
    // Items: body cell c (0..47), action cell kActionBase + i, the blur switch.
    static constexpr std::int32_t kActionBase = 100;
    static constexpr std::int32_t kAeroSwitch = 200;
    static constexpr OptionSwitch kAero{281, 162, 100, 0};

    static const std::array<std::uint32_t, kBodyCells>& BodyColors();
    static const std::array<std::uint32_t, kColumns>& ActionColors();
    // Tests: what the page takes for the desktop's composition (null: the desktop's answer).
    static void SetCompositionQueryForTesting(bool (*query)());
    // The desktop's composition as last asked (drawing and hovering; the answer is polled while
    // the windows tick), and asked anew (showing the page, a click on the switch).
    static bool IsCompositionOn();
    static bool AskComposition();

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
    void CreateControls() override;
    void DestroyControls() override;
    void OnScroll(GuiWidget* child) override;
    void OnShowing() override;

    // The cells of the theme's colours, -1 when the colour is not in the grid.
    std::int32_t CurrentBodyCell() const { return bodyCell_; }
    std::int32_t CurrentActionCell() const { return actionCell_; }
    ScrollBar& BorderSlider() { return slider_; }

private:
    void FindCurrentCells();
    void DrawCell(Surface& canvas, std::int32_t x, std::int32_t y, std::uint32_t color, bool hovered, bool current);

    ScrollBar slider_;
    std::int32_t bodyCell_ = -1;
    std::int32_t actionCell_ = -1;
};

// Asks the hub to repaint every window (after a colour change).
void PostRedrawAll();
