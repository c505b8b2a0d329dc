#include "app/miniplayer/PlayerModeSwitch.h"

#include "app/miniplayer/MiniPlayerWindow.h"
#include "app/player/MainPlayerWindow.h"
#include "core/util/Log.h"
#include "platform/window/NativeWindow.h"

bool IsMiniPlayerMode() { return GetMainPlayerWindow().Hwnd() == platform::kNoWindow; }

// Both windows hear every now-playing change, open or not, so the one that opens here already
// shows the playing track.
bool SwitchPlayerMode() {
    MainPlayerWindow& main = GetMainPlayerWindow();
    MiniPlayerWindow& mini = GetMiniPlayerWindow();
    if (!IsMiniPlayerMode()) {
        main.Close();
        if (mini.Open()) return true;
        // Never leave the program without a player window.
        LogLine("the mini player window cannot be made");
    } else {
        mini.Close();
    }
    if (!main.Open()) LogLine("the player window cannot be made");
    main.RefreshPicture(false);
    return false;
}
