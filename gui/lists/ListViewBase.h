#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"
#include "gui/lists/ListScrollBar.h"
#include "gui/surface/Rect.h"

// What a list view keeps whatever its list holds: fixed-height rows under a scroll offset, the
// vertical ListScrollBar (its only child), the mouse state of a press (rubber band or drag of
// the selection, the drop row) and the hovered row. The scrolling operations need only the
// number of rows shown, which the view over a list type tells (SelectableListView). UI thread
// only.
class ListViewBase : public GuiContainer {
public:
    ListViewBase();
    ~ListViewBase() override;

    // --- Scrolling --------------------------------------------------------------------------------
    // Shows the scroll bar for a content taller than the view (range and thumb from the rows
    // shown); hides, disables and resets it otherwise.
    void UpdateScrollRange();
    // Scrolls (softly) so that row i is fully visible where the list shows now: a row already
    // whole on screen changes nothing, whatever scrolling is under way.
    void EnsureVisible(int i);
    // The same, measured from where the scrolling under way will stop: what a key move keeps in
    // view, so that keys repeated faster than the soft scroll add up.
    void EnsureVisibleAtTarget(int i);
    // Scrolls (softly) so that row i lies in the middle of the view.
    void CenterOn(int i);
    // The width rows are drawn and hit in: the strip on the right belongs to the scroll bar.
    std::int32_t ContentWidth() const;
    // Page Up and Page Down move by this many rows (at least one).
    int RowsPerPage() const;
    // The row at a local y, rows past the end included; floor division, so above the view < 0.
    int RowAt(std::int32_t y) const;
    void DisableDragReorder() { dragReorder_ = false; }

    // --- State the concrete views paint from ------------------------------------------------------
    std::int32_t RowHeight() const { return rowHeight_; }
    std::int32_t ScrollOffset() const { return scrollOffset_; }
    void SetScrollOffset(std::int32_t offset) { scrollOffset_ = offset; }
    bool IsMultiSelect() const { return multiSelect_; }
    bool IsDragging() const { return dragging_; }
    bool IsRubberBand() const { return rubberBand_; }
    int HoverRow() const { return hoverRow_; }
    int DropRow() const { return dropRow_; }
    int CachedSize() const { return cachedSize_; }
    // The first row visible at the top.
    int FirstVisibleRow() const { return rowHeight_ > 0 ? scrollOffset_ / rowHeight_ : 0; }
    // The rubber band's rectangle in local coordinates (press point to the current mouse), empty
    // when none is active.
    Rect RubberBandRect() const;
    ListScrollBar& ScrollBarControl() { return scrollBar_; }
    const ListScrollBar& ScrollBarControl() const { return scrollBar_; }

    // --- Element tree -----------------------------------------------------------------------------
    void OnSize() override;
    // Notices lists that grew or shrank on another thread and scrolls while a press drags outside.
    void Tick(bool force) override;
    // The rows (PaintItems), then the scroll bar.
    void Paint() override;
    // One notch scrolls one row.
    void Wheel(std::int32_t notches) override;
    bool Char(std::uint32_t, std::intptr_t) override { return false; }
    void OnKillFocus() override { Redraw(); }

    // Draws the visible rows, the drop line and the rubber band (the concrete views).
    virtual void PaintItems() = 0;

protected:
    // The number of rows shown; 0 without a list.
    virtual int ShownSize() const = 0;
    virtual bool HasShownList() const = 0;

    // Create's part that needs no list: places and creates the scroll bar, stores the row height
    // (at least 1) and the selection mode, joins the parent and the tick.
    void CreateView(GuiContainer* parent, std::int32_t rowHeight, bool multiSelect);
    // Detach's part that needs no list.
    void DetachView();

    std::int32_t rowHeight_ = 1;
    std::int32_t scrollOffset_ = 0;
    bool multiSelect_ = false;
    bool dragReorder_ = true;
    bool dragging_ = false;
    int dropRow_ = -1;
    int cachedSize_ = -1;
    int hoverRow_ = -1;
    int rightPressRow_ = -1;
    bool rubberBand_ = false;
    bool moved_ = false;
    int pressRow_ = -1;
    // The press in content coordinates (y + scroll offset); the current mouse in local ones.
    std::int32_t pressX_ = 0;
    std::int32_t pressY_ = 0;
    std::int32_t currentX_ = 0;
    std::int32_t currentY_ = 0;
    // The mouse at the press, local: only a move away from it counts as moved.
    std::int32_t pressMouseX_ = 0;
    std::int32_t pressMouseY_ = 0;
    // The last mouse position a move brought, local; none before the first move and after a leave.
    // A row that comes under a resting pointer because the list scrolled is not one the pointer
    // went to.
    bool moveSeen_ = false;
    std::int32_t lastMoveX_ = 0;
    std::int32_t lastMoveY_ = 0;
    ListScrollBar scrollBar_;
};
