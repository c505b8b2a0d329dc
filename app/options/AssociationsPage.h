#pragma once

#include <cstdint>

#include "app/options/OptionSwitch.h"
#include "app/options/OptionsPage.h"

// Page 4, "文件关联": five group switches over the grid of the 29 type rows (four to a line),
// with the hovered item's help under the grid. The state is read from the desktop's files each
// time the page is shown; a click associates or restores at once.
class AssociationsPage : public OptionsPage {
public:
    // Items: group i is i (0..4); type cell t is kCellBase + t.
    static constexpr std::int32_t kCellBase = 100;

    static OptionSwitch GroupSwitch(std::int32_t i) { return {80 + 50 * i, 20, 40, i}; }
    static OptionSwitch CellSwitch(std::int32_t t);

    std::int32_t HitTest(std::int32_t x, std::int32_t y) const override;
    void Click(std::int32_t item) override;
    void Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) override;
    void OnShowing() override;
};
