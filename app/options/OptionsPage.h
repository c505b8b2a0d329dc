#pragma once

#include <cstdint>

#include "gui/elements/GuiContainer.h"

class Surface;

// One page of the options window: a container 400 x 365 at the right of the window. The
// custom-drawn pages answer which of their items lies under a point (HitTest), what a click on
// an item does (Click) and draw themselves (Draw); the page keeps the hovered item. Controls
// placed on a page (the network page's boxes, the output device chooser) are its children and get
// the mouse first. UI thread only.
class OptionsPage : public GuiContainer {
public:
    static constexpr std::int32_t kWidth = 400;
    static constexpr std::int32_t kHeight = 365;

    // Joins the parent at its bounds, hidden; the page's own controls are made (CreateControls).
    void Create(GuiContainer* parent);
    // Its controls destroyed, hover cleared, detached.
    void Destroy();

    // The item under a point in page coordinates; -1 for none.
    virtual std::int32_t HitTest(std::int32_t x, std::int32_t y) const { (void)x, (void)y; return -1; }
    // A click on an item HitTest gave (never -1).
    virtual void Click(std::int32_t item) { (void)item; }
    // Draws the page with its top-left corner at (ox, oy) of the canvas.
    virtual void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) { (void)canvas, (void)ox, (void)oy; }
    virtual void CreateControls() {}
    virtual void DestroyControls() {}
    // Before the page is shown (the file associations page reads the desktop's state there).
    virtual void OnShowing() {}

    std::int32_t HoveredItem() const { return hoveredItem_; }
    void ClearHover() { hoveredItem_ = -1; }
    // A click in page coordinates, as the mouse would give it: HitTest, then Click.
    void ClickAt(std::int32_t x, std::int32_t y);

    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

protected:
    bool Inside(std::int32_t x, std::int32_t y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }
    // The window repaints on the next tick.
    void Changed();

    std::int32_t hoveredItem_ = -1;
};
