/*
 * Maps points in the quick switch panel to cell numbers, and cell numbers to icons, labels, states
 * and actions. The numbers tie the functions together: 0 to 3 are windows, and kFirstOrderCell
 * plus 0 to 3 are play orders. Nothing is stored here; open windows and the current order are
 * asked for on every call.
 */
#include "app/quickswitch/QuickSwitchCells.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/musiclist/MusicListPlacement.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "engine/player/PlayerCommands.h"

namespace {

std::int32_t ColumnAt(std::int32_t x) {
    // Division rounds toward zero, so without this test x = -5 would count as column 0.
    if (x < 0) return -1;
    const std::int32_t n = x / 20;
    // For x = 38, n is 1 and 38 < 39 gives column 1; x = 39 is the gap, and x = 80 gives n = 4,
    // past the last column.
    return n < 4 && x < 20 * n + 19 ? n : -1;
}

// The main player's native window decides the mode, so the lyric cell's state and its toggle
// address the same window.
bool LyricPanelBesideMainPlayer() { return GetMainPlayerWindow().Hwnd() != platform::kNoWindow; }

}  // namespace

std::int32_t QuickSwitchCellAt(std::int32_t x, std::int32_t y, std::int32_t height) {
    const std::int32_t n = ColumnAt(x);
    if (n < 0) return kNoQuickSwitchCell;
    if (y >= 3 && y <= 18) return n;
    // At height 64 this row covers y 45 to 60, which is 16 pixels like the top row.
    if (y >= height - 19 && y < height - 3) return kFirstOrderCell + n;
    return kNoQuickSwitchCell;
}

// The labels are literals, so the returned view stays valid; an unknown cell gets an empty label.
QuickSwitchCellLook QuickSwitchCellLookOf(std::int32_t cell) {
    switch (cell) {
        case 0:
            return {0, 16, u"音乐导航"};
        case 1:
            return {16, 16, u"歌词图片"};
        case 2:
            return {32, 16, u"音乐列表"};
        case 3:
            return {48, 16, u"均衡器"};
        case 10:
            return {0, 32, u"顺序播放"};
        case 11:
            return {16, 32, u"随机播放"};
        case 12:
            return {32, 32, u"全部循环"};
        case 13:
            return {48, 32, u"单曲循环"};
        default:
            return {};
    }
}

bool IsQuickSwitchWindowOpen(std::int32_t cell) {
    switch (cell) {
        case 0:
            return IsNavigatorWindowOpen();
        case 1:
            return LyricPanelBesideMainPlayer() ? GetLyricPictureWindow().IsOpen()
                                                : GetMiniLyricWindow().IsOpen();
        case 2:
            return GetMusicListWindow().IsOpen();
        case 3:
            return GetEqualizerWindow().IsOpen();
        default:
            return false;
    }
}

void ToggleQuickSwitchWindow(std::int32_t cell) {
    switch (cell) {
        case 0:
            ToggleNavigatorWindow();
            break;
        case 1:
            if (LyricPanelBesideMainPlayer())
                ToggleLyricPictureWindow();
            else
                GetMiniLyricWindow().Toggle();
            break;
        case 2:
            ToggleMusicListWindow();
            break;
        case 3:
            GetEqualizerWindow().Toggle();
            break;
        default:
            break;
    }
}

// kNoQuickSwitchCell is below the order range and falls through to the window query, which answers
// false for it.
bool IsQuickSwitchCellActive(std::int32_t cell) {
    if (cell >= kFirstOrderCell) return GetPlayOrder() == cell - kFirstOrderCell;
    return IsQuickSwitchWindowOpen(cell);
}

// Numbers from 4 to 9 belong to neither range and are refused, as is kNoQuickSwitchCell.
bool PressQuickSwitchCell(std::int32_t cell) {
    if (cell >= kFirstOrderCell && cell < kFirstOrderCell + 4) {
        SetPlayOrder(cell - kFirstOrderCell);
        return true;
    }
    if (cell >= 0 && cell < 4) {
        ToggleQuickSwitchWindow(cell);
        return true;
    }
    return false;
}
