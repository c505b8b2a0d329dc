#pragma once

#include <cstdint>

#include "gui/windows/DialogWindow.h"

// The panel inside the quick switch popup: draws the eight cells, names the hovered one and acts
// on a press (QuickSwitchCells.h). UI thread only.
class QuickSwitchPanel : public GuiWidget {
public:
    std::int32_t HoveredCell() const { return hovered_; }

    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    std::int32_t hovered_ = -1;
};

// The popup's window title: what the desktop's window lists and tools know it by.
inline constexpr const char* kQuickSwitchTitle = "快速切换";

// The small topmost popup that the main player's quick switch button opens at the pointer: 84 x 66,
// not resizable, without owner. It closes itself once the pointer has been away from it for more
// than kIdleTicks ticks. One process-wide object (GetQuickSwitchPopup). UI thread only.
class QuickSwitchPopup : public DialogWindow {
public:
    static constexpr std::int32_t kWidth = 84;
    static constexpr std::int32_t kHeight = 66;
    static constexpr std::int32_t kIdleTicks = 8;

    QuickSwitchPopup();
    ~QuickSwitchPopup() override;

    // Closes first; centred on the pointer; false when its window cannot be made.
    bool Open();
    void Close();
    bool IsOpen() const { return Hwnd() != platform::kNoWindow; }

    void Tick(bool force) override;
    void PaintBackground(bool partial) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::uintptr_t wParam, std::intptr_t lParam) override;

    QuickSwitchPanel& Panel() { return panel_; }
    std::int32_t IdleTicks() const { return idleTicks_; }

private:
    bool PointerOver() const;

    QuickSwitchPanel panel_;
    // Ticks since the pointer was last over the popup.
    std::int32_t idleTicks_ = 0;
};

QuickSwitchPopup& GetQuickSwitchPopup();
