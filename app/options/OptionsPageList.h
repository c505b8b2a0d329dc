#pragma once

#include <cstdint>

#include "gui/elements/GuiWidget.h"

// The list of the seven page names at the left of the options window: rows 22 px high from
// y = 30, the current one filled with the body colour. A click on another row selects its page.
// UI thread only.
class OptionsPageList : public GuiWidget {
public:
    static constexpr std::int32_t kTop = 30;
    static constexpr std::int32_t kRowHeight = 22;
    static constexpr std::int32_t kPageCount = 7;

    // The row under a point in list coordinates; -1 for none.
    std::int32_t RowAt(std::int32_t x, std::int32_t y) const;
    std::int32_t HoveredRow() const { return hoveredRow_; }

    void Create(GuiContainer* parent);
    void Destroy() { hoveredRow_ = -1; Detach(); }
    void Paint() override;
    bool MouseMove(std::int32_t x, std::int32_t y) override;
    bool MouseLeave() override;
    bool LButtonDown() override;

private:
    std::int32_t hoveredRow_ = -1;
};
