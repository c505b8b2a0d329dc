/*
 * Lays out, hit-tests and draws switches that associate file types with the player, one at a time
 * or by group. HitTest turns a point into an item number, Click passes it to Links(), and Draw
 * asks Links() for the state again, so the page keeps no copy of it.
 */
#include "app/options/AssociationsPage.h"

#include "app/options/OptionsLinks.h"
#include "gui/surface/Surface.h"
#include "gui/toolkit/Theme.h"

namespace {

constexpr std::u16string_view kGroupHelp[kFileTypeGroups] = {u"全部音频格式", u"有损压缩音频格式", u"无损压缩音频格式",
                                                             u"播放列表格式", u"辅助格式"};

// Group 0 marks a table row that is not shown. The range test must come first, as it guards the
// lookup.
bool IsTypeRow(std::int32_t t) { return t >= 0 && t < kFileTypeRows && Links().fileTypeRow(t).group != 0; }

}  // namespace

OptionSwitch AssociationsPage::CellSwitch(std::int32_t t) {
    return {45 + 80 * (t % 4), 50 + 22 * (t / 4), 70, Links().fileTypeRow(t).group};
}

std::int32_t AssociationsPage::HitTest(std::int32_t x, std::int32_t y) const {
    // Group switches are 40 wide at a step of 50: x = 135 gives group 1 with remainder 5, while
    // remainders 40 to 49 are gaps.
    if (x >= 80 && y >= 20 && y <= 34) {
        const std::int32_t i = (x - 80) / 50;
        if (i < kFileTypeGroups && (x - 80) % 50 <= 39) return i;
    }
    // The lower bounds are needed because dividing a small negative number rounds to 0, which
    // would pass for the first column or line.
    if (x >= 45 && y >= 50 && (y - 50) % 22 <= 14) {
        const std::int32_t row = (y - 50) / 22;
        const std::int32_t column = (x - 45) / 80;
        if (column <= 3 && (x - 45) % 80 <= 69) {
            const std::int32_t t = 4 * row + column;
            if (IsTypeRow(t)) return kCellBase + t;
        }
    }
    return -1;
}

void AssociationsPage::Click(std::int32_t item) {
    if (item >= 0 && item < kFileTypeGroups)
        Links().toggleGroupAssociation(item);
    else if (IsTypeRow(item - kCellBase))
        Links().toggleTypeAssociation(item - kCellBase);
}

void AssociationsPage::OnShowing() { Links().readAssociationState(); }

void AssociationsPage::Draw(Surface& canvas, std::int32_t ox, std::int32_t oy) {
    for (std::int32_t i = 0; i < kFileTypeGroups; ++i)
        DrawOptionSwitch(canvas, ox, oy, GroupSwitch(i), u"", Links().isGroupAssociated(i), true, hoveredItem_ == i);
    for (std::int32_t t = 0; t < kFileTypeRows; ++t) {
        if (!IsTypeRow(t)) continue;
        DrawOptionSwitch(canvas, ox, oy, CellSwitch(t), Links().fileTypeRow(t).key, Links().isTypeAssociated(t), true,
                         hoveredItem_ == kCellBase + t);
    }
    DrawHighlightBand(canvas, ox, oy + 238, kWidth, 3, Theme::ContrastColor());
    canvas.SetColor(OptionHelpColor());
    if (hoveredItem_ >= 0 && hoveredItem_ < kFileTypeGroups) {
        DrawCentredLine(canvas, kGroupHelp[hoveredItem_], Rect{ox, oy + 250, kWidth, 30});
    } else if (hoveredItem_ >= kCellBase) {
        // hoveredItem_ must be a result of HitTest, which yields only cells of shown rows.
        const FileTypeRow& row = Links().fileTypeRow(hoveredItem_ - kCellBase);
        DrawCentredLine(canvas, row.description, Rect{ox, oy + 250, kWidth, 20});
        DrawCentredLine(canvas, row.patterns, Rect{ox, oy + 270, kWidth, 20});
    }
}
