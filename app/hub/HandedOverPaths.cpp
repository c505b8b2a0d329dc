#include "app/hub/HandedOverPaths.h"

#include <deque>
#include <string>

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"

namespace {

// The paths not yet added, oldest first, and whether AddHandedOverPaths is running. UI thread.
std::deque<std::u16string> gWaiting;
bool gAdding = false;

}  // namespace

bool QueueHandedOverPath(std::u16string_view path) {
    const platform::WindowHandle hub = AppMessageWindow::Handle();
    if (hub == platform::kNoWindow || path.empty()) return false;
    if (gWaiting.size() >= kMaxHandedOverPaths) {
        LogLine("too many paths handed over at once; %s is not added", WideToUtf8(path).c_str());
        return false;
    }
    gWaiting.emplace_back(path);
    // One post per path; the handler takes the whole queue, so later posts may find it empty.
    platform::PostMessage(hub, WM_APP_HANDED_OVER_PATHS, 0, 0);
    return true;
}

int AddHandedOverPaths() {
    if (gAdding) return 0;
    gAdding = true;
    int added = 0;
    while (!gWaiting.empty()) {
        const std::u16string path = std::move(gWaiting.front());
        gWaiting.pop_front();
        AddCommandLinePath(path);
        ++added;
    }
    gAdding = false;
    return added;
}
