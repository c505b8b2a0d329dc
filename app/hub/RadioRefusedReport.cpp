#include "app/hub/RadioRefusedReport.h"

#include <deque>
#include <mutex>
#include <optional>

#include "app/hub/AppMessageWindow.h"
#include "app/hub/HubActions.h"
#include "core/services/ServiceState.h"
#include "gui/dialogs/MessageDialog.h"
#include "library/collections/ListRef.h"
#include "library/operations/LibraryOperations.h"

namespace {

// The reports not yet shown, oldest first; guarded by gQueueLock.
std::mutex gQueueLock;
std::deque<std::u16string> gQueue;

std::optional<std::u16string> TakeNext() {
    std::lock_guard<std::mutex> guard(gQueueLock);
    if (gQueue.empty()) return std::nullopt;
    std::u16string id = std::move(gQueue.front());
    gQueue.pop_front();
    return id;
}

}  // namespace

bool ReportRadioRefused(std::u16string_view radioId) {
    const platform::WindowHandle main = GetMainWindow();
    if (main == platform::kNoWindow) return false;
    {
        std::lock_guard<std::mutex> guard(gQueueLock);
        gQueue.emplace_back(radioId);
    }
    // One post per report; the handler empties the whole queue, so a later post finds it empty.
    platform::PostMessage(main, WM_APP_RADIO_REFUSED, 0, 0);
    return true;
}

int HandleRefusedRadios() {
    int handled = 0;
    while (auto id = TakeNext()) {
        DisableMainWindows();
        ShowMessageDialog(platform::kNoWindow, kRadioRefusedText, kMessageOk, 360);
        if (!id->empty()) {
            ListRef ref;
            ref.data = *id;
            DeleteList(ref);
        }
        EnableMainWindows();
        ++handled;
    }
    return handled;
}
