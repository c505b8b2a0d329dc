#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"

class MusicListWindow;

// The music list window's left column: one 22 px row per category tab (gTabs) with its icon and
// name, a click switching the shown category. Narrow (icons only, 23 px) or wide (icons and
// names, 80 px) as the "music_tab_text" setting says, toggled by a double click; the tick
// animates the width toward the mode's, and dragging the 5 px right edge sets the width (and the
// mode by whether it passes 40 px). UI thread only.
class CategoryColumn : public GuiWidget {
public:
    static constexpr std::int32_t kRowHeight = 22;
    static constexpr std::int32_t kEdgeZone = 5;

    // The width of the mode; joins the window and the tick; selects the first tab when none is.
    void Create(MusicListWindow* window);
    void Destroy();
    // For a valid tab: selects it and shows its category.
    void SelectTab(int i);
    // Sets the width and lays the window out (which clamps the width to 23..80).
    void SetWidthAndLayout(std::int32_t width);

    void Tick(bool force) override;
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;
    void LButtonUp() override;
    bool DoubleClick() override;
    bool RButtonDown() override { return false; }

    int HoverRow() const { return hoverRow_; }
    bool IsResizing() const { return resizing_; }
    bool IsEdgeHovered() const { return edgeHovered_; }
    // The width the mode asks for.
    static std::int32_t ModeWidth();

private:
    MusicListWindow* window_ = nullptr;
    int hoverRow_ = -1;
    bool resizing_ = false;
    bool edgeHovered_ = false;
    std::int32_t dragOffset_ = 0;
};
