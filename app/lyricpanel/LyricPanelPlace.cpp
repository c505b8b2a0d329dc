/*
 * Moves the panel's place and open state between gSettings.layout and the window, with record 1
 * for mini mode and 0 otherwise.
 */
#include "app/lyricpanel/LyricPanelPlace.h"

#include "app/lyricpanel/LyricPictureWindow.h"
#include "core/settings/Settings.h"
#include "core/util/Log.h"

void ApplyLyricPanelLayout(bool mini) {
    const LayoutRecord& record = gSettings.layout[mini ? 1 : 0];
    LyricPictureWindow& panel = GetLyricPictureWindow();
    // The rectangle is set before Open, which lays the overlay out from the current size; without
    // one the panel keeps the place it has.
    if (const auto& rect = record.rects[kLyricPanelLayoutSlot])
        panel.SetBounds(rect->x, rect->y, rect->w, rect->h);
    if (record.visible[kLyricPanelLayoutSlot] && !panel.Open()) LogLine("the lyric panel cannot be made");
}

void CaptureLyricPanelLayout(bool mini) {
    LayoutRecord& record = gSettings.layout[mini ? 1 : 0];
    LyricPictureWindow& panel = GetLyricPictureWindow();
    const Rect r = panel.GetRect();
    record.rects[kLyricPanelLayoutSlot] = SettingsRect{r.x, r.y, r.w, r.h};
    record.visible[kLyricPanelLayoutSlot] = panel.IsOpen();
}
