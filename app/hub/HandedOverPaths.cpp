#include "app/hub/HandedOverPaths.h"

#include <deque>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "core/text/TextConvert.h"
#include "core/util/Log.h"
#include "library/filling/FillingWorkers.h"
#include "library/lists/LocalList.h"
#include "platform/Termination.h"

namespace {

// The paths not yet added, oldest first; whether a WM_APP_HANDED_OVER_PATHS is on its way; whether
// AddHandedOverPaths is running; and the list the last batches went to, not yet saved. UI thread.
std::deque<std::u16string> gWaiting;
bool gPosted = false;
bool gAdding = false;
std::shared_ptr<LocalList> gUnsaved;

void PostToHub() {
    const platform::WindowHandle hub = AppMessageWindow::Handle();
    if (gPosted || hub == platform::kNoWindow) return;
    gPosted = platform::PostMessage(hub, WM_APP_HANDED_OVER_PATHS, 0, 0);
}

void SaveUnsaved() {
    if (!gUnsaved) return;
    const std::shared_ptr<LocalList> list = std::move(gUnsaved);
    gUnsaved.reset();
    if (!list->SaveIfModified()) LogLine("the list of the handed-over paths could not be saved");
}

}  // namespace

bool QueueHandedOverPath(std::u16string_view path) {
    const platform::WindowHandle hub = AppMessageWindow::Handle();
    if (hub == platform::kNoWindow || path.empty()) return false;
    if (gWaiting.size() >= kMaxHandedOverPaths) {
        LogLine("too many paths handed over at once; %s is not taken", WideToUtf8(path).c_str());
        return false;
    }
    gWaiting.emplace_back(path);
    PostToHub();
    return true;
}

int AddHandedOverPaths() {
    gPosted = false;
    if (gAdding || platform::IsTerminationRequested()) return 0;
    // A wait further out is adding a path already (the command line's, a drop): these wait for it.
    if (AreUiFillingWorkersRunning()) {
        PostToHub();
        return 0;
    }
    gAdding = true;
    std::vector<std::u16string> batch;
    while (!gWaiting.empty() && batch.size() < kHandedOverBatch) {
        batch.push_back(std::move(gWaiting.front()));
        gWaiting.pop_front();
    }
    const int added = static_cast<int>(batch.size());
    std::size_t taken = 0;
    if (std::shared_ptr<LocalList> list = AddCommandLinePaths(batch, &taken)) {
        // A later batch may find another list shown as the default one: the first is saved now.
        if (gUnsaved && gUnsaved != list) SaveUnsaved();
        gUnsaved = std::move(list);
        // The end of the run stopped the worker before it got to the last of them: they were
        // answered as taken, so they wait again, first in line, for the close of the hub.
        if (platform::IsTerminationRequested() && taken < batch.size()) {
            const auto rest = batch.begin() + static_cast<std::ptrdiff_t>(taken);
            gWaiting.insert(gWaiting.begin(), std::make_move_iterator(rest),
                            std::make_move_iterator(batch.end()));
        }
    }
    gAdding = false;
    if (!gWaiting.empty()) PostToHub();
    else SaveUnsaved();
    return added;
}

void EndHandedOverPaths() {
    // Their second starts were told they were taken: they go into the list before it is saved,
    // here on the UI thread, as no later batch will run.
    if (!gWaiting.empty()) {
        const std::vector<std::u16string> rest(gWaiting.begin(), gWaiting.end());
        if (std::shared_ptr<LocalList> list = AddPathsToDefaultListNow(rest)) {
            if (gUnsaved && gUnsaved != list) SaveUnsaved();
            gUnsaved = std::move(list);
        } else {
            LogLine("the player ends before %zu handed-over paths were added", rest.size());
        }
    }
    gWaiting.clear();
    gPosted = false;
    SaveUnsaved();
}
