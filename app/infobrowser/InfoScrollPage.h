#pragma once

#include <cstdint>
#include <vector>

#include "gui/controls/ScrollBar.h"
#include "gui/elements/GuiContainer.h"

// A page of the information browser: its elements stacked from the top, scrolled by a bar at the
// right edge and by the wheel. Hidden elements take no room. A member of the browser; UI thread.
class InfoScrollPage : public GuiContainer {
public:
    static constexpr std::int32_t kBarWidth = 17;
    static constexpr std::int32_t kTopMargin = 5;

    // Creates the bar, joins the parent; wheelStep pixels per notch.
    void Create(GuiContainer* parent, std::int32_t wheelStep);
    void Destroy();
    // The elements in order, each with the room above it (the first shown 5 px from the top).
    void SetStack(std::vector<std::pair<GuiWidget*, std::int32_t>> stack);
    // Places the elements at the scroll offset, cuts them to the page less the bar and sets the
    // bar's range (disabled and at 0 when everything fits).
    void Relayout();
    // Below 0: back to the top.
    void SetScroll(std::int32_t position);
    std::int32_t Scroll() const { return offset_; }
    std::int32_t ContentHeight() const { return contentHeight_; }
    std::int32_t ScrollMaximum() const { return bar_.Maximum(); }
    const ScrollBar& Bar() const { return bar_; }

    void OnSize() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    void OnScroll(GuiWidget* child) override;
    void Wheel(std::int32_t notches) override;

private:
    ScrollBar bar_;
    std::vector<std::pair<GuiWidget*, std::int32_t>> stack_;
    std::int32_t offset_ = 0;
    std::int32_t step_ = 20;
    std::int32_t contentHeight_ = 0;
    bool created_ = false;
};
