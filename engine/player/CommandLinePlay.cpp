#include "engine/player/CommandLinePlay.h"

#include <atomic>

#include "core/services/ServiceState.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "engine/player/PlayListStart.h"
#include "engine/player/PlayerCommands.h"
#include "library/collections/Collections.h"
#include "library/collections/OpenLists.h"
#include "library/filling/FillingWorkers.h"
#include "platform/Messages.h"

namespace {

std::atomic<bool> gQuitWhenListEnds{false};

// Player thread, at the end of a list: closes the main window once there is one.
bool CloseWhenListEnded() {
    if (!gQuitWhenListEnds.load()) return true;
    const platform::WindowHandle window = GetMainWindow();
    if (window == platform::kNoWindow) return false;
    gQuitWhenListEnds.store(false);
    platform::PostMessage(window, platform::WM_CLOSE, 0, 0);
    return true;
}

}  // namespace

bool PlayCommandLinePath(std::u16string_view path, bool quitWhenListEnds) {
    if (path.empty()) return false;
    const int slot = gLocalLists.FindDefault();
    if (slot < 0) {
        LogLine("cannot play %s: the default local list does not exist", WideToUtf8(path).c_str());
        return false;
    }
    gLocalLists.SetFocusIndex(slot);
    OpenLocalListForPlaying(gLocalLists.GetAt(slot));
    std::shared_ptr<LocalList> list = GetPlayingLocalList();
    if (!list) return false;
    // A folder, an archive, a CUE sheet or a playlist fills the list as when added by hand; an
    // entry already there is found again.
    const int index = AddPathOrFolderToList(*list, path);
    list->SaveIfModified();
    if (quitWhenListEnds) {
        gQuitWhenListEnds.store(true);
        SetListEndedHandler(CloseWhenListEnded);
    }
    PlayLocalListAt(index);
    return true;
}
