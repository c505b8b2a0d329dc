#pragma once

#include "gui/elements/GuiWidget.h"
#include "gui/surface/Rect.h"
#include "gui/surface/Surface.h"

class Canvas;

// The canvas a control paints into: its top window's back buffer; null when the control is in
// no window (or the toolkit is not running). UI thread only.
Canvas* ControlCanvas(const GuiWidget& widget);

// Narrows a surface's clip for a scope and puts the previous clip back when it ends. `active`
// tells whether the narrowed clip holds anything (false: nothing of it is visible, draw nothing).
class ClipScope {
public:
    ClipScope(Surface& surface, const Rect& clip);
    ~ClipScope();
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;

    bool active() const { return active_; }

private:
    Surface& surface_;
    Rect saved_;
    bool active_ = false;
};

// Clips to the widget's absolute clip when it has one (controls that may stick out of their
// parent), else to its absolute rectangle.
Rect WidgetPaintClip(const GuiWidget& widget);

// Selects a cell of a skin surface for a scope (its clip becomes the cell) and restores it after.
class CellScope {
public:
    CellScope(Surface& sheet, const Rect& cell) : sheet_(sheet), saved_(sheet.ClipRect()) {
        active_ = sheet.SetClipRect(cell.x, cell.y, cell.w, cell.h);
    }
    ~CellScope() { sheet_.SetClipRect(saved_.x, saved_.y, saved_.w, saved_.h); }
    CellScope(const CellScope&) = delete;
    CellScope& operator=(const CellScope&) = delete;
    bool active() const { return active_; }

private:
    Surface& sheet_;
    Rect saved_;
    bool active_ = false;
};
