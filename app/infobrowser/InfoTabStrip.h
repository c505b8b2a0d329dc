#pragma once

#include <cstdint>
#include <string>

#include "gui/elements/GuiWidget.h"

// The information browser's tabs: the first shows the object's name with its kind's icon, an
// artist has a second, "作品" (its works). A press on another tab selects it and tells the
// browser. A member of the browser window; UI thread only.
class InfoTabStrip : public GuiWidget {
public:
    static constexpr std::int32_t kHeight = 23;

    // The tabs of a kind (1 for every kind but the artist's 2), the first selected.
    void Reset(std::int32_t kind);
    void SetName(std::u16string_view name);
    // Measures the name and computes the tabs' widths for the strip's width.
    void LayoutTabs();
    std::int32_t TabCount() const { return count_; }
    std::int32_t Selected() const { return selected_; }
    void Select(std::int32_t tab);
    std::int32_t TabWidth(std::int32_t tab) const;
    std::int32_t TabAt(std::int32_t x) const;
    std::int32_t Hovered() const { return hovered_; }

    // Called with the tab a press chose (which is already selected).
    void (*onTabClick)(std::int32_t tab) = nullptr;

    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    std::int32_t kind_ = 0;
    std::int32_t count_ = 1;
    std::int32_t selected_ = 0;
    std::int32_t hovered_ = -1;
    std::u16string name_;
    std::int32_t nameWidth_ = 0;
    std::int32_t firstWidth_ = 80;
    std::int32_t otherWidth_ = 0;
};
