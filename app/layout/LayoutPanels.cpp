/*
 * Maps a panel number to its window object and forwards opening, closing and resetting to it. Four
 * of the panels have Open, Close and ResetPosition of their own; the navigator has only a toggle
 * and a state test, so two local helpers turn these into a definite close and a definite open. A
 * number that names no panel falls through to null, false or no action.
 */
#include "app/layout/LayoutPanels.h"

#include "app/equalizer/EqualizerWindow.h"
#include "app/hub/WindowOperations.h"
#include "app/lyricbar/MiniLyricWindow.h"
#include "app/lyricpanel/LyricPictureWindow.h"
#include "app/musiclist/MusicListWindow.h"
#include "app/navigator/NavigatorWindow.h"
#include "gui/windows/FramedWindow.h"
#include "platform/window/NativeWindow.h"

namespace {

// The toggle flips whatever state it finds, so without this test closing a closed navigator would
// open it.
void CloseNavigator() {
    if (IsNavigatorWindowOpen()) ToggleNavigatorWindow();
}

// Closing first means the toggle can only open, and a navigator already open is made anew. Success
// is read back from the window's state afterwards.
bool OpenNavigator() {
    CloseNavigator();
    ToggleNavigatorWindow();
    return IsNavigatorWindowOpen();
}

}  // namespace

GuiWindow* LayoutPanelWindow(int panel) {
    switch (panel) {
        case kLayoutNavigator:
            return NavigatorPanelWindow();
        case kLayoutMusicList:
            return &GetMusicListWindow();
        case kLayoutLyricPanel:
            return &GetLyricPictureWindow();
        case kLayoutMiniLyricBar:
            return &GetMiniLyricWindow();
        case kLayoutEqualizer:
            return &GetEqualizerWindow();
        default:
            return nullptr;
    }
}

bool IsLayoutPanelOpen(int panel) {
    // The navigator answers through its own test; the others count as open while their object has
    // a native window. An unknown number gives a null window and so false.
    if (panel == kLayoutNavigator) return IsNavigatorWindowOpen();
    const GuiWindow* window = LayoutPanelWindow(panel);
    return window && window->Hwnd() != platform::kNoWindow;
}

bool OpenLayoutPanel(int panel) {
    switch (panel) {
        case kLayoutNavigator:
            return OpenNavigator();
        case kLayoutMusicList:
            return GetMusicListWindow().Open();
        case kLayoutLyricPanel:
            return GetLyricPictureWindow().Open();
        case kLayoutMiniLyricBar:
            return GetMiniLyricWindow().Open();
        case kLayoutEqualizer:
            return GetEqualizerWindow().Open();
        default:
            return false;
    }
}

void CloseLayoutPanel(int panel) {
    switch (panel) {
        case kLayoutNavigator:
            CloseNavigator();
            break;
        case kLayoutMusicList:
            GetMusicListWindow().Close();
            break;
        case kLayoutLyricPanel:
            GetLyricPictureWindow().Close();
            break;
        case kLayoutMiniLyricBar:
            GetMiniLyricWindow().Close();
            break;
        case kLayoutEqualizer:
            GetEqualizerWindow().Close();
            break;
        default:
            break;
    }
}

void ResetLayoutPanelPosition(int panel) {
    switch (panel) {
        case kLayoutNavigator:
        {
            // The rectangle goes to the window object before the navigator is closed and made
            // again, so a reset also opens a closed navigator. Whether the opening succeeded is
            // not reported.
            const Rect r = NavigatorWindow::kDefaultBounds;
            NavigatorPanelWindow()->SetBounds(r.x, r.y, r.w, r.h);
            OpenNavigator();
            break;
        }
        case kLayoutMusicList:
            GetMusicListWindow().ResetPosition();
            break;
        case kLayoutLyricPanel:
            GetLyricPictureWindow().ResetPosition();
            break;
        case kLayoutMiniLyricBar:
            GetMiniLyricWindow().ResetPosition();
            break;
        case kLayoutEqualizer:
            GetEqualizerWindow().ResetPosition();
            break;
        default:
            break;
    }
}
