#include "app/musiclist/MusicListPlacement.h"

#include "app/musiclist/MusicListWindow.h"
#include "core/services/AppMessages.h"

void ToggleMusicListWindow() {
    MusicListWindow& window = GetMusicListWindow();
    if (window.IsOpen())
        window.Close();
    else
        window.Open();
}

void CaptureMusicListLayout(LayoutRecord& record) {
    const MusicListWindow& window = GetMusicListWindow();
    const Rect r = window.GetRect();
    record.rects[kMusicListLayoutPanel] = SettingsRect{r.x, r.y, r.w, r.h};
    record.visible[kMusicListLayoutPanel] = window.IsOpen();
}

void ApplyMusicListLayout(const LayoutRecord& record) {
    MusicListWindow& window = GetMusicListWindow();
    const bool visible = record.visible[kMusicListLayoutPanel];
    if (!visible && window.IsOpen()) window.Close();
    if (const auto& r = record.rects[kMusicListLayoutPanel]) window.SetBounds(r->x, r->y, r->w, r->h);
    if (visible && !window.IsOpen()) window.Open();
}

void ForwardListNotification(std::uintptr_t code) {
    MusicListWindow& window = GetMusicListWindow();
    if (!window.IsOpen()) return;
    switch (code) {
        case NOTIFY_TAB_SELECTED:
            window.ShowSelectedCategory();
            break;
        case NOTIFY_LIST_SELECTED:
            window.ShowSelectedList();
            break;
        case NOTIFY_LIST_CHANGED:
            window.Invalidate();
            break;
        case NOTIFY_NOW_PLAYING_CHANGED:
            window.RefreshNowPlaying();
            break;
        default:
            break;
    }
}
